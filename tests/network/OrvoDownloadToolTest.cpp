/*
 * Runs OrvoDownloadTool against a local HTTP test server and checks what is left in the target
 * folder. Most download tests write an old file first, script the server's reply, start the
 * request and spin the event loop until the tool is idle; then they compare signals, file bytes
 * and, in some, the number of files. The central rule is that a printer configuration is replaced
 * only by a complete, checked one. The remaining tests call the tool's progress, file name and
 * logging functions directly, without a transfer.
 */
#include "NetworkTestHelpers.h"

#include "network/OrvoDownloadTool.h"
#include "printer/OrvoPrinterConfigFormat.h"

#include <QSignalSpy>
#include <QTest>

#include "common/TestProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The new and old contents differ, so comparing the file's bytes afterwards shows which of them
// survived.
const QByteArray kConfig = "<?xml version=\"1.0\"?>\n<Devices><Device type=\"KARDO\"/></Devices>\n";
const QByteArray kOld = "<Devices><Device type=\"OLD\"/></Devices>";
const QString kName = QStringLiteral("PrinterConfigNew2023.xml");

struct DownloadCase
{
    // Becomes part of the test's name, so it must be unique in the table and may hold only letters
    // and digits.
    const char* name;
    // Prepares the server; returns the address to fetch.
    std::function<QString(HttpTestServer&)> setUp;
    bool succeeds;
};

// GoogleTest finds this by argument lookup and uses it in messages; otherwise it would print the
// struct's raw bytes.
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

HttpTestServer::Reply ok(const QByteArray& body)
{
    HttpTestServer::Reply r;
    r.body = body;
    return r;
}

HttpTestServer::Reply redirect(const QString& to)
{
    HttpTestServer::Reply r;
    r.status = 302;
    r.headers = {{"Location", to.toUtf8()}};
    return r;
}

const QString kPath = QStringLiteral("/cfg/PrinterConfigNew2023.xml");

// Every address ends in the same file name, redirected ones included, so each result lands on, or
// spares, the one old file that the test has written.
const DownloadCase kCases[] = {
    {"PlainOkReplacesTheFile", [](HttpTestServer& s) { s.setReply(kPath, ok(kConfig)); return s.httpsUrl(kPath); }, true},
    {"ChunkedWithoutLength",
     [](HttpTestServer& s) {
         auto r = ok(kConfig);
         r.chunked = true;
         s.setReply(kPath, r);
         return s.httpsUrl(kPath);
     },
     true},
    {"RedirectToTheFile",
     [](HttpTestServer& s) {
         s.setReply(QStringLiteral("/old/PrinterConfigNew2023.xml"), redirect(s.httpsUrl(kPath)));
         s.setReply(kPath, ok(kConfig));
         return s.httpsUrl(QStringLiteral("/old/PrinterConfigNew2023.xml"));
     },
     true},
    {"NotFoundKeepsTheOldFile",
     [](HttpTestServer& s) {
         auto r = ok("gone");
         r.status = 404;
         s.setReply(kPath, r);
         return s.httpsUrl(kPath);
     },
     false},
    {"RedirectFromHttpsToHttpIsRefused",
     [](HttpTestServer& s) {
         // The plain HTTP address would serve a valid configuration, so the step down from HTTPS
         // is the only thing that can make this case fail.
         s.setReply(QStringLiteral("/down/PrinterConfigNew2023.xml"), redirect(s.httpUrl(kPath)));
         s.setReply(kPath, ok(kConfig));
         return s.httpsUrl(QStringLiteral("/down/PrinterConfigNew2023.xml"));
     },
     false},
    {"RedirectLoopEnds",
     [](HttpTestServer& s) {
         // The target is the address itself, so the download ends only if the tool limits how many
         // redirects it follows.
         s.setReply(QStringLiteral("/loop/PrinterConfigNew2023.xml"),
                    redirect(QStringLiteral("/loop/PrinterConfigNew2023.xml")));
         return s.httpsUrl(QStringLiteral("/loop/PrinterConfigNew2023.xml"));
     },
     false},
    {"ShortBodyKeepsTheOldFile",
     [](HttpTestServer& s) {
         // Sends 30 bytes but announces the full length, so the loss can be noticed by comparing
         // the two.
         auto r = ok(kConfig.left(30));
         r.announcedLength = kConfig.size();
         s.setReply(kPath, r);
         return s.httpsUrl(kPath);
     },
     false},
    {"StalledServerTimesOut",
     [](HttpTestServer& s) {
         auto r = ok(kConfig);
         r.stall = true;
         s.setReply(kPath, r);
         return s.httpsUrl(kPath);
     },
     false},
    {"NotAConfigurationIsRejected",
     [](HttpTestServer& s) { s.setReply(kPath, ok("<html><body>maintenance</body></html>")); return s.httpsUrl(kPath); },
     false},
    {"BrokenXmlIsRejected",
     [](HttpTestServer& s) { s.setReply(kPath, ok("<Devices><Device>")); return s.httpsUrl(kPath); },
     false},
    {"OverTheSizeCap",
     [](HttpTestServer& s) { s.setReply(kPath, ok(QByteArray(5000, ' ') + kConfig)); return s.httpsUrl(kPath); },
     false},
};

class DownloadTool : public ::testing::TestWithParam<DownloadCase>
{
protected:
    void SetUp() override { trustTestCaInQt(); }
};

TEST_P(DownloadTool, CommitsOnlyACompleteCheckedConfiguration)
{
    HttpTestServer server;
    QTemporaryDir folder;
    ASSERT_TRUE(writeBytes(folder.path() + QLatin1Char('/') + kName, kOld));
    OrvoDownloadTool tool(GetParam().setUp(server), folder.path());
    // Lets the stalled server fail after about a second, well inside the 10 second limit on the
    // wait below.
    tool.setTransferTimeoutMs(1000);
    // Large enough for the valid configuration, but below the 5000 spaces that lead the oversized
    // body.
    tool.setMaxBytes(4096);
    QSignalSpy finished(&tool, &OrvoDownloadTool::sigDownloadFinished);
    tool.startRequest();
    // Processes events while waiting; the tool's network reply makes no progress without them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tool.isDownloading(); }, 10000));
    EXPECT_EQ(finished.size(), GetParam().succeeds ? 1 : 0) << qPrintable(tool.errorString());
    EXPECT_EQ(readBytes(folder.path() + QLatin1Char('/') + kName), GetParam().succeeds ? kConfig : kOld);
    // One file is right in both outcomes: the old one kept or the new one in its place.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1) << "no temporary file stays behind";
}

INSTANTIATE_TEST_SUITE_P(Replies, DownloadTool, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DownloadCase>& i) { return std::string(i.param.name); });

// A configuration the store would refuse to read never replaces the one it
// reads: the download is held to the store's limit, whatever the tool's own.
TEST(DownloadToolLimit, APrinterConfigurationLargerThanTheStoreReadsKeepsTheOldFile)
{
    trustTestCaInQt();
    HttpTestServer server;
    // The body is built from the limit itself plus 1 MiB, so it stays too large if the constant
    // changes.
    const qint64 limit = OrvoPrinterConfigFormat::MaxDownloadedBytes;
    // 9 MiB of well-formed XML.
    const QByteArray big = "<Devices>" + QByteArray(limit + (1 << 20), ' ') + "<Device type=\"KARDO\"/></Devices>";
    server.setReply(kPath, ok(big));
    server.setReply(QStringLiteral("/cfg/other.xml"), ok(big));
    QTemporaryDir folder;
    ASSERT_TRUE(writeBytes(folder.path() + QLatin1Char('/') + kName, kOld));
    // The same bytes are fetched under two names with the tool's own cap left at its default. The
    // configuration is refused and the other file is saved, which shows that the stricter limit
    // belongs to the configuration's name.
    for (const QString& path : {kPath, QStringLiteral("/cfg/other.xml")}) {
        OrvoDownloadTool tool(server.httpsUrl(path), folder.path());
        QSignalSpy finished(&tool, &OrvoDownloadTool::sigDownloadFinished);
        tool.startRequest();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tool.isDownloading(); }, 20000));
        const bool config = path == kPath;
        EXPECT_EQ(finished.size(), config ? 0 : 1) << qPrintable(path) << " " << qPrintable(tool.errorString());
        if (config) {
            EXPECT_TRUE(tool.errorString().contains(QString::number(limit))) << qPrintable(tool.errorString());
        }
    }
    EXPECT_EQ(readBytes(folder.path() + QLatin1Char('/') + kName), kOld);
}

// A disk that takes no more bytes: the download fails with the system's
// reason, says the trouble is this computer's, and the old file stays.
TEST(DownloadToolStorage, AFullDiskFailsWithTheSystemsReason)
{
    trustTestCaInQt();
    HttpTestServer server;
    QByteArray body = kConfig;
    // The trailing space in the search text keeps it from matching "<Devices>". The padding goes
    // between the two tags, so the XML stays well-formed and only its size can cause trouble.
    body.insert(body.indexOf("<Device "), QByteArray(20000, ' '));
    server.setReply(kPath, ok(body));
    QTemporaryDir folder;
    ASSERT_TRUE(writeBytes(folder.path() + QLatin1Char('/') + kName, kOld));
    OrvoDownloadTool tool(server.httpsUrl(kPath), folder.path());
    QSignalSpy failed(&tool, &OrvoDownloadTool::sigDownloadFailed);
    QSignalSpy finished(&tool, &OrvoDownloadTool::sigDownloadFinished);
    {
        // Confined to the block around the transfer, so the checks after it run without the limit.
        // With 4096 bytes allowed and more than 20000 to store, writing fails partway.
        TestProcess::FileSizeLimit limit(4096);
        tool.startRequest();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tool.isDownloading(); }, 10000));
    }
    EXPECT_EQ(finished.size(), 0);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].value<OrvoDownloadTool::Failure>(), OrvoDownloadTool::Failure::Storage);
    const QString reason = failed[0][1].toString();
    // A process that passes its file size limit gets EFBIG, so that is the system text expected
    // here. It is decoded as local 8-bit because strerror() answers in the locale's encoding.
    EXPECT_TRUE(reason.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)) + QLatin1Char('.'))) << qPrintable(reason);
    EXPECT_EQ(tool.errorString(), reason);
    EXPECT_EQ(readBytes(folder.path() + QLatin1Char('/') + kName), kOld);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1) << "no temporary file stays behind";
}

TEST(DownloadToolTls, UntrustedCertificateFails)
{
    trustTestCaInQt();
    // Qt is told to trust the test authority, and this server presents a certificate from outside
    // it. No old file is written, so any file found afterwards would come from the refused
    // connection.
    HttpTestServer server(TestCertificate::stranger());
    server.setReply(kPath, ok(kConfig));
    QTemporaryDir folder;
    OrvoDownloadTool tool(server.httpsUrl(kPath), folder.path());
    QSignalSpy finished(&tool, &OrvoDownloadTool::sigDownloadFinished);
    tool.startRequest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tool.isDownloading(); }, 10000));
    EXPECT_EQ(finished.size(), 0);
    EXPECT_FALSE(QFile::exists(folder.path() + QLatin1Char('/') + kName));
}

TEST(DownloadToolProgress, UnknownOrZeroTotalGivesMinusOne)
{
    // No request is started; the progress slot is called by hand and the address is never
    // contacted.
    OrvoDownloadTool tool(QStringLiteral("https://127.0.0.1:1/x"), QString());
    QSignalSpy progress(&tool, &OrvoDownloadTool::sigProgress);
    // Qt passes -1 when the total is unknown. That and a zero total both give -1 in place of a
    // fraction, while 500 of 1000 gives 0.5.
    tool.networkReplyProgress(500, -1);
    tool.networkReplyProgress(500, 0);
    tool.networkReplyProgress(500, 1000);
    ASSERT_EQ(progress.size(), 3);
    EXPECT_DOUBLE_EQ(progress[0].at(2).toDouble(), -1.0);
    EXPECT_DOUBLE_EQ(progress[1].at(2).toDouble(), -1.0);
    EXPECT_DOUBLE_EQ(progress[2].at(2).toDouble(), 0.5);
}

struct NameCase
{
    const char* url;
    const char* file;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.url; }

class DownloadFileName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(DownloadFileName, LastSegmentOrTmp)
{
    EXPECT_EQ(OrvoDownloadTool::fileNameFor(QUrl(QString::fromUtf8(GetParam().url))), QString::fromUtf8(GetParam().file));
}

// Escapes are decoded before the name is cut: "..%2F..%2Fetc" yields "etc", the part after the
// last slash, while "x%5Cy" holds a backslash once decoded and falls back to "tmp". The cases are
// numbered because addresses contain characters that test names may not.
INSTANTIATE_TEST_SUITE_P(Urls, DownloadFileName,
                         ::testing::Values(NameCase{"https://h/a/PrinterConfigNew2023.xml", "PrinterConfigNew2023.xml"},
                                           NameCase{"https://h/a/", "tmp"}, NameCase{"https://h", "tmp"},
                                           NameCase{"https://h/a/..", "tmp"}, NameCase{"https://h/a/.", "tmp"},
                                           NameCase{"https://h/a/..%2F..%2Fetc", "etc"},
                                           NameCase{"https://h/a/x%5Cy", "tmp"}),
                         [](const ::testing::TestParamInfo<NameCase>& i) { return "Case" + std::to_string(i.index); });

// User name, password, query and fragment are all cut, since each can carry something that does
// not belong in a log.
TEST(DownloadToolLog, AddressesLoseUserInfoAndQuery)
{
    EXPECT_EQ(OrvoDownloadTool::loggable(QUrl(QStringLiteral("https://me:pw@h/f.xml?token=abc#x"))),
              QStringLiteral("https://h/f.xml"));
}

TEST(DownloadToolFolder, AddressEndingInSlashSavesTmp)
{
    trustTestCaInQt();
    HttpTestServer server;
    server.setReply(QStringLiteral("/files/"), ok("body"));
    QTemporaryDir folder;
    // Neither folder exists yet, so the tool has to create both levels before it can save.
    const QString target = folder.path() + QStringLiteral("/new/sub");
    OrvoDownloadTool tool(server.httpsUrl(QStringLiteral("/files/")), target);
    QSignalSpy finished(&tool, &OrvoDownloadTool::sigDownloadFinished);
    tool.startRequest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tool.isDownloading(); }, 10000));
    EXPECT_EQ(finished.size(), 1);
    // The body is not XML and is still stored, so the configuration check does not apply to a file
    // named "tmp".
    EXPECT_EQ(readBytes(target + QStringLiteral("/tmp")), QByteArray("body"));
}

}  // namespace
