// How the configuration store puts a document on disk: fixed bytes for equal
// documents, no text that cannot be read back, never a half-written file.
#include "printer/OrvoPrinterConfigFormat.h"
#include "printer/OrvoPrinterProperty.h"

#include "PrinterTestHelpers.h"
#include "common/TestEnvironment.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

using Format = OrvoPrinterConfigFormat;
using namespace PrinterTest;

namespace {

// Name of the environment variable through which a parent test tells its child process where to
// write.
const char* const kChildOutput = "KESTOVA_PRINTER_CHILD_OUT";

// Many attributes per element, set out of order, unknown ones included.
QDomDocument sampleDocument(int variant = 0)
{
    // The new document already has its Devices root, which is why attributes can be set on it at
    // once.
    QDomDocument doc = Format::newDocument();
    QDomElement root = doc.documentElement();
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    root.setAttribute(QStringLiteral("sign"), QStringLiteral("1"));
    OrvoPrinterProperty d;
    d.type = QStringLiteral("TOLK");
    d.width = 3840;
    d.height = 2400;
    // The variant changes z alone, 180 or 181, so the two documents can be told apart by their
    // bytes and are otherwise equal.
    d.z = 180 + variant;
    d.pixelSize = 50.0f;
    QDomElement device = Format::writeDeviceElement(doc, d);
    // These two names are unknown to the format and are set in reverse order, so the output shows
    // that such attributes are sorted by name.
    device.setAttribute(QStringLiteral("zeta"), QStringLiteral("z"));
    device.setAttribute(QStringLiteral("alpha"), QStringLiteral("a"));
    // A QDomElement is a handle to a shared node, so the printer added to device further down
    // still ends up in the document.
    root.appendChild(device);
    QDomElement printer = doc.createElement(QStringLiteral("Printer"));
    // The alias contains the characters that have to be escaped in an attribute value.
    printer.setAttribute(QStringLiteral("alias"), QStringLiteral("Desk & <Lab> \"1\""));
    printer.setAttribute(QStringLiteral("sn"), QStringLiteral("T1"));
    printer.setAttribute(QStringLiteral("ip"), QStringLiteral("10.0.0.2"));
    device.appendChild(printer);
    Profile p;
    p.name = QStringLiteral("Résine 0.05");
    p.thickness = 0.05;
    p.offsetX = 1.002f;
    p.currency = QStringLiteral("USD");
    printer.appendChild(Format::writeProfileElement(doc, p));
    root.appendChild(doc.createComment(QStringLiteral(" kept ")));
    return doc;
}

}  // namespace

TEST(PrinterConfigSave, AttributesComeInTheFormatsOrderThenByName)
{
    const QByteArray bytes = Format::toBytes(sampleDocument());
    // Known attributes follow the format's own order, with sign before version although version
    // was set first. Unknown ones come after them by name, alpha before zeta.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Devices sign=\"1\" version=\"1.2\">\n"
                                 "    <Device type=\"TOLK\" width=\"3840\" height=\"2400\" z=\"180\" "
                                 "pixel_size=\"50.000\" rotation=\"false\" alpha=\"a\" zeta=\"z\">\n"
                                 "        <Printer ip=\"10.0.0.2\" sn=\"T1\" alias=\"Desk &amp; &lt;Lab&gt; &quot;1&quot;\">\n"))
        << bytes.toStdString();
    // Fields that were not set are still written, with their zero values. Decimal fields have
    // three places, so 0.05 becomes 0.050, while whole numbers have none.
    EXPECT_TRUE(bytes.contains("<Slice thickness=\"0.050\" bottom_layers=\"0\" transition_layers=\"0\" exposure=\"0\" "
                               "exposure_bottom=\"0\" cooldown=\"0\" cooldown_bottom=\"0\" cooldown_point=\"0\" "
                               "speed=\"0.000\" speed_bottom=\"0.000\" height=\"0.000\" height_bottom=\"0.000\" "
                               "anti_aliasing_level=\"0\" anti_aliasing_grey_level=\"0\" blur=\"0\" check_blur=\"0\" "
                               "shrink_in=\"0.000\" shrink_out=\"0.000\" shrink_in_bottom=\"0.000\" "
                               "shrink_out_bottom=\"0.000\" offset_x=\"1.002\" offset_y=\"0.000\" offset_z=\"0.000\" "
                               "led_power=\"0\"/>"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<Resin density=\"0.000\" price=\"0.000\" currency=\"USD\"/>"));
    EXPECT_TRUE(bytes.contains("<!-- kept -->"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("Résine").toUtf8()));

    // What is written reads back as the same document.
    QDomDocument back;
    ASSERT_TRUE(back.setContent(bytes));
    // Writing the parsed document again gives the same bytes, so repeated loading and saving does
    // not make the file drift.
    EXPECT_EQ(Format::toBytes(back), bytes);
}

// Run only as a child process by the test below.
TEST(PrinterConfigSave, DISABLED_ChildWritesTheSampleDocument)
{
    const QString path = qEnvironmentVariable(kChildOutput);
    // The path is set by the parent test alone, so running this test by hand without the variable
    // fails here.
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(Format::writeDocument(path, sampleDocument()));
}

TEST(PrinterConfigSave, EqualDocumentsGiveEqualBytesInEveryProcess)
{
    // Qt seeds its attribute hash per process: only separate processes show
    // whether the order depends on it.
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("bytes"));
    const QString here = dir + QStringLiteral("/here.xml");
    // This process writes the reference file that each child's output must match.
    ASSERT_TRUE(Format::writeDocument(here, sampleDocument()));
    const QByteArray expected = readFile(here);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const QString path = dir + QStringLiteral("/child%1.xml").arg(run);
        // The child receives the path as a NAME=value entry for its environment, and 0 means that
        // its test passed.
        ASSERT_EQ(runChildTest(QStringLiteral("PrinterConfigSave.DISABLED_ChildWritesTheSampleDocument"),
                               {QString::fromLatin1(kChildOutput) + QLatin1Char('=') + path}),
                  0);
        EXPECT_EQ(readFile(path), expected);
    }
}

TEST(PrinterConfigSave, TextXmlCannotHoldFailsTheSaveAndKeepsTheFile)
{
    struct Case
    {
        const char* what;
        QString alias;
    };
    // XML 1.0 excludes control characters other than tab, line feed and carriage return, and also
    // U+FFFE and unpaired surrogates. Escaping them would not help, so the save has to be refused.
    const std::vector<Case> cases = {
        {"control character of an FTP greeting", QStringLiteral("220 ready\x01")},
        {"terminal escape", QStringLiteral("\x1b[31mred")},
        {"non-character", QString(QChar(0xFFFE))},
        {"lone surrogate", QString(QChar(0xD800))},
    };
    const QString path = TestEnvironment::makeTempDir(QStringLiteral("invalid")) + QStringLiteral("/c.xml");
    // A good file has to exist first, so that there is something for the failed saves to keep.
    ASSERT_TRUE(Format::writeDocument(path, sampleDocument()));
    const QByteArray before = readFile(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDomDocument doc = sampleDocument();
        // Goes from Devices to its first Device and from there to the Printer, whose alias is then
        // replaced.
        QDomElement printer = doc.documentElement().firstChildElement().firstChildElement();
        printer.setAttribute(QStringLiteral("alias"), c.alias);
        QString error;
        EXPECT_FALSE(Format::writeDocument(path, doc, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readFile(path), before);
    }
}

TEST(PrinterConfigSave, DownloadedFileIsCappedBeforeParsing)
{
    const QString dir = TestEnvironment::makeTempDir(QStringLiteral("cap"));
    const QString small = dir + QStringLiteral("/small.xml");
    writeFile(small, configWithBody("<Device type=\"TOLK\"/>"));
    QDomDocument doc;
    // The cap is passed explicitly, and the null pointer shows that the error text is optional.
    EXPECT_TRUE(Format::readDocument(small, doc, nullptr, Format::MaxDownloadedBytes));

    // Well-formed, one byte over the cap.
    const QByteArray head = "<Devices><!--";
    const QByteArray tail = "--></Devices>";
    // The padding is the cap plus one byte, less the opening and closing parts, so the total is
    // one byte too long. It sits in a comment and consists of x alone, so no "--" can end the
    // comment early and the size is the only reason for refusal.
    QByteArray big = head + QByteArray(Format::MaxDownloadedBytes + 1 - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(big.size(), Format::MaxDownloadedBytes + 1);
    const QString bigPath = dir + QStringLiteral("/big.xml");
    writeFile(bigPath, big);
    QString error;
    EXPECT_FALSE(Format::readDocument(bigPath, doc, &error, Format::MaxDownloadedBytes));
    // The document still held the small file from the first read, so a refused read has to clear
    // it rather than leave old content behind.
    EXPECT_TRUE(doc.isNull());
    EXPECT_TRUE(Format::readDocument(bigPath, doc));  // the user's own files have no cap
}

TEST(PrinterConfigSave, FailedWriteLeavesTheOldFile)
{
    const QString path = TestEnvironment::makeTempDir(QStringLiteral("fsize")) + QStringLiteral("/c.xml");
    ASSERT_TRUE(Format::writeDocument(path, sampleDocument(0)));
    const QByteArray before = readFile(path);
    {
        // The sample document is far longer than 64 bytes, so the write fails partway through.
        FileSizeLimit limit(64);
        QString error;
        // Variant 1 differs from the stored variant 0, so a file that had been replaced after all
        // would show in the comparison.
        EXPECT_FALSE(Format::writeDocument(path, sampleDocument(1), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readFile(path), before);
}

// Run only as a child process by the test below: saves two documents in turn.
TEST(PrinterConfigSave, DISABLED_ChildSavesInALoop)
{
    const QString path = qEnvironmentVariable(kChildOutput);
    ASSERT_FALSE(path.isEmpty());
    // Both documents are built before the loop, so the child spends its time saving and the kill
    // is likely to land in a save.
    const QDomDocument docs[2] = {sampleDocument(0), sampleDocument(1)};
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE(Format::writeDocument(path, docs[i % 2]));
}

// Starts a child that keeps replacing one file, kills it at different moments and expects to find
// one of the two documents complete.
TEST(PrinterConfigSave, ProcessKilledWhileSavingLeavesACompleteVersion)
{
    // The parent works out the expected bytes itself, which relies on equal documents giving equal
    // bytes in every process.
    const QByteArray versions[2] = {Format::toBytes(sampleDocument(0)), Format::toBytes(sampleDocument(1))};
    for (int delayMs : {5, 20, 60}) {
        SCOPED_TRACE(delayMs);
        // A new path for each delay, so the file's existence proves that this child has saved at
        // least once.
        const QString path = TestEnvironment::makeTempDir(QStringLiteral("kill")) + QStringLiteral("/c.xml");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildOutput), path);
        child.setProcessEnvironment(env);
        // The child is this same test program. The first option is needed because a filter alone
        // does not run a DISABLED_ test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=PrinterConfigSave.DISABLED_ChildSavesInALoop")});
        ASSERT_TRUE(child.waitForStarted());
        QElapsedTimer waited;
        waited.start();
        // Before the first save there is no file to examine, so wait for it to appear, but for 30
        // seconds at most in case the child fails.
        while (!QFile::exists(path) && waited.elapsed() < 30000)
            QThread::msleep(1);
        QThread::msleep(delayMs);
        child.kill();  // SIGKILL: no handler, no cleanup
        // Wait until the process is really gone, so that nothing can replace the file while it is
        // being read.
        ASSERT_TRUE(child.waitForFinished());
        const QByteArray left = readFile(path);
        EXPECT_TRUE(left == versions[0] || left == versions[1]) << left.toStdString();
    }
}

TEST(PrinterConfigSave, NumberTextsIgnoreTheLocale)
{
    // A default-constructed QLocale is a copy of the current default. It is put back below so that
    // later tests do not run with German settings.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German writes a decimal comma and groups thousands with a dot, so a conversion that followed
    // the locale would give a different text.
    EXPECT_EQ(Format::decimalText(1234.5), QStringLiteral("1234.500"));
    EXPECT_EQ(Format::oneDecimalText(4), QStringLiteral("4.0"));
    // 1.25 is exact in binary and therefore a true tie, which goes to the even digit: 1.2 and not
    // 1.3.
    EXPECT_EQ(Format::oneDecimalText(1.25f), QStringLiteral("1.2"));
    QLocale::setDefault(saved);

    struct Case
    {
        float value;
        const char* text;
    };
    // A float widened to double shows extra digits, 0.3f being about 0.3000000119. The expected
    // texts have just the digits needed to identify the float.
    for (const Case& c : {Case{0.3f, "0.3"}, Case{5.0f, "5"}, Case{2.5f, "2.5"}, Case{0.1f, "0.1"},
                          Case{123.456f, "123.456"}, Case{1e-7f, "1e-07"}}) {
        SCOPED_TRACE(c.text);
        const QString text = Format::shortestFloatText(c.value);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        // The short text must lose nothing: reading it back has to give exactly the same float,
        // not merely a close one.
        EXPECT_EQ(text.toFloat(), c.value);
    }
}
