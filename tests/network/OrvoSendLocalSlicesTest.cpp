#include "NetworkTestHelpers.h"

#include "core/OrvoAppFolders.h"
#include "network/OrvoCredentialStore.h"
#include "network/OrvoPrinterLogin.h"
#include "network/OrvoSendLocalSlices.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// The credential store of the tests: a map in memory.
class MemoryCredentialStore : public OrvoCredentialStore
{
public:
    Result readSecret(const QString& key, QString* value, QString*) override
    {
        ++reads;
        if (!secrets.contains(key))
            return Result::NotFound;
        *value = secrets.value(key);
        return Result::Found;
    }
    bool writeSecret(const QString& key, const QString& value, QString* error) override
    {
        if (refuseWrites) {
            *error = QStringLiteral("store locked");
            return false;
        }
        secrets.insert(key, value);
        return true;
    }
    QMap<QString, QString> secrets;
    bool refuseWrites = false;
    std::atomic<int> reads{0};  // sends read on their own thread
};

struct Outcome
{
    int finished = 0;
    QList<QPair<int, QString>> messages;
};

// Runs one send to its end and collects its signals.
Outcome runSend(OrvoSendLocalSlices& sender)
{
    QSignalSpy finished(&sender, &OrvoSendLocalSlices::sendFinished);
    QSignalSpy messages(&sender, &OrvoSendLocalSlices::SendToMessage);
    sender.start();
    EXPECT_TRUE(sender.wait(60000));
    QCoreApplication::processEvents();
    Outcome out;
    out.finished = finished.size();
    for (const QList<QVariant>& m : messages)
        out.messages.append({m.at(0).toInt(), m.at(2).toString()});
    return out;
}

class SendLocalSlices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << qPrintable(server.startError());
        sender.retranslateText();
        sender.setHost(QStringLiteral("127.0.0.1"));
        sender.setPort(QString::number(server.port()));
        sender.m_printerModel = QStringLiteral("KARDO 3 ULTRA");
        sender.m_printerLabel = QStringLiteral("Desk/127.0.0.1");
    }
    QString slice(const char* name, qint64 size)
    {
        const QString path = local.path() + QLatin1Char('/') + QString::fromUtf8(name);
        writeBytes(path, randomBytes(size));
        return path;
    }

    PyFtpServer server;
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    OrvoSendLocalSlices sender{store};
    QTemporaryDir local;
};

TEST_F(SendLocalSlices, MissingFileWarnsOnceWithoutTraffic)
{
    ScriptedFtpServer watcher([](ScriptedFtpSession& s) { s.command(); });
    sender.setPort(QString::number(watcher.port()));
    sender.setFilePath(local.path() + QStringLiteral("/none.orvo"));
    const Outcome out = runSend(sender);
    EXPECT_EQ(out.finished, 1);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_EQ(out.messages[0].first, 1);
    EXPECT_TRUE(out.messages[0].second.startsWith(QStringLiteral("Slice File: ")));
    EXPECT_TRUE(watcher.commands().isEmpty());
}

TEST_F(SendLocalSlices, ClearsTheRootButKeepsPrintedThenStoresUnderTheUtf8Name)
{
    writeBytes(server.root() + QStringLiteral("/old.orvo"), "old");
    QDir(server.root()).mkdir(QStringLiteral("Printed"));
    const QString path = slice("Zahn bögen 1.orvo", 10000);
    sender.setFilePath(path);
    const Outcome out = runSend(sender);
    EXPECT_EQ(out.finished, 1);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_EQ(out.messages[0].first, 0);
    EXPECT_EQ(out.messages[0].second,
              QStringLiteral("Slice has been send to your printer:Desk/127.0.0.1 successfully."));
    EXPECT_FALSE(QFile::exists(server.root() + QStringLiteral("/old.orvo")));
    EXPECT_TRUE(QDir(server.root() + QStringLiteral("/Printed")).exists());
    EXPECT_EQ(readBytes(server.root() + QStringLiteral("/Zahn bögen 1.orvo")), readBytes(path));
    EXPECT_TRUE(QFile::exists(getDir(QStringLiteral("SETTING_DIR")) + QStringLiteral("/filelist.txt")));
}

TEST_F(SendLocalSlices, TolkPrintersKeepTheirFiles)
{
    writeBytes(server.root() + QStringLiteral("/old.orvo"), "old");
    sender.m_printerModel = QStringLiteral("TOLK S");
    sender.setFilePath(slice("new.orvo", 5000));
    const Outcome out = runSend(sender);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_EQ(out.messages[0].first, 0);
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/old.orvo")));
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/new.orvo")));
}

TEST_F(SendLocalSlices, RefusedDeletionWarnsAndTheUploadStillReportsOnce)
{
    QDir(server.root()).mkpath(QStringLiteral("folder/inner"));  // DELE of a folder fails
    sender.setFilePath(slice("job.orvo", 3000));
    const Outcome out = runSend(sender);
    EXPECT_EQ(out.finished, 1);
    ASSERT_EQ(out.messages.size(), 2);
    EXPECT_EQ(out.messages[0].first, 1);
    EXPECT_TRUE(out.messages[0].second.startsWith(QStringLiteral("Failed to delete slice file [ ")));
    EXPECT_EQ(out.messages[1].first, 0);
    EXPECT_TRUE(QFile::exists(server.root() + QStringLiteral("/job.orvo")));
}

TEST_F(SendLocalSlices, LoginComesFromTheCredentialStore)
{
    PyFtpServer::Options options;
    options.password = QStringLiteral("s3cret-of-mine");
    PyFtpServer own(options);
    ASSERT_TRUE(own.isRunning());
    OrvoPrinterLogin login(store);
    EXPECT_EQ(login.password(), OrvoPrinterLogin::defaultPassword());
    ASSERT_TRUE(login.setPassword(QStringLiteral("s3cret-of-mine")));
    EXPECT_EQ(login.userName(), QStringLiteral("oftp"));

    OrvoSendLocalSlices withStored(store);
    withStored.retranslateText();
    withStored.setHost(QStringLiteral("127.0.0.1"));
    withStored.setPort(QString::number(own.port()));
    withStored.m_printerModel = QStringLiteral("TOLK S");
    withStored.setFilePath(slice("a.orvo", 100));
    EXPECT_EQ(runSend(withStored).messages.value(0).first, 0);

    // The default no longer logs in there: the stored one was used above.
    sender.setPort(QString::number(own.port()));
    sender.setFilePath(slice("b.orvo", 100));
    OrvoSendLocalSlices withDefault(std::make_shared<MemoryCredentialStore>());
    withDefault.retranslateText();
    withDefault.setHost(QStringLiteral("127.0.0.1"));
    withDefault.setPort(QString::number(own.port()));
    withDefault.setFilePath(slice("b.orvo", 100));
    const Outcome out = runSend(withDefault);
    EXPECT_TRUE(out.messages.value(0).second.startsWith(QStringLiteral("Failed to log in the printer:")));

    store->refuseWrites = true;
    QString error;
    EXPECT_FALSE(login.setPassword(QStringLiteral("other"), &error));
    EXPECT_EQ(error, QStringLiteral("store locked"));
    for (const QString& key : QSettings().allKeys())
        EXPECT_NE(QSettings().value(key).toString(), QStringLiteral("s3cret-of-mine")) << qPrintable(key);
}

// The program makes its sender while it starts; the store is asked only
// when a send begins, so a password stored later is the one used.
TEST_F(SendLocalSlices, ThePasswordIsReadWhenASendBeginsNotWhenTheSenderIsMade)
{
    PyFtpServer::Options options;
    options.password = QStringLiteral("set-after-start");
    PyFtpServer own(options);
    ASSERT_TRUE(own.isRunning());
    auto later = std::make_shared<MemoryCredentialStore>();
    OrvoSendLocalSlices early(later);
    EXPECT_EQ(later->reads.load(), 0);

    ASSERT_TRUE(OrvoPrinterLogin(later).setPassword(QStringLiteral("set-after-start")));
    early.retranslateText();
    early.setHost(QStringLiteral("127.0.0.1"));
    early.setPort(QString::number(own.port()));
    early.m_printerModel = QStringLiteral("TOLK S");
    early.setFilePath(slice("late.orvo", 100));
    const Outcome out = runSend(early);
    EXPECT_EQ(out.messages.value(0).first, 0) << out.messages.value(0).second.toStdString();
    EXPECT_EQ(later->reads.load(), 1);
}

// A printer that accepts the upload's data connection and never reads it.
ScriptedFtpServer::Script stalledReader()
{
    return [](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PASV");
        s.reply(s.listenData("127.0.0.1"));
        s.command();  // STOR
        s.reply("150 go");
        const int data = s.acceptData(3000);
        // Unread, the data only shows the client's close as a hang-up.
        pollfd pfd = {data, POLLRDHUP, 0};  // a reset shows as POLLHUP/POLLERR
        if (data >= 0 && poll(&pfd, 1, 10000) > 0)
            s.reply("426 transfer aborted");
        // Answer whatever follows the cancel until the client leaves.
        for (std::string cmd = s.command(); !cmd.empty(); cmd = s.command())
            s.reply(cmd.compare(0, 4, "QUIT") == 0 ? "221 bye" : "250 ok");
        if (data >= 0)
            close(data);
    };
}

TEST_F(SendLocalSlices, CancelWhileThePrinterStopsReadingEndsPromptlyAndRemovesThePartialFile)
{
    ScriptedFtpServer printer(stalledReader());
    sender.m_printerModel = QStringLiteral("TOLK S");
    sender.setPort(QString::number(printer.port()));
    sender.setFilePath(slice("stall.orvo", 64 << 20));
    QSignalSpy finished(&sender, &OrvoSendLocalSlices::sendFinished);
    QSignalSpy messages(&sender, &OrvoSendLocalSlices::SendToMessage);
    sender.start();
    // Wait until the data connection is up and stalled.
    for (int i = 0; i < 100 && !printer.hasCommand(QStringLiteral("STOR")); ++i)
        QThread::msleep(20);
    QThread::msleep(300);
    const auto start = Clock::now();
    sender.cancel();
    ASSERT_TRUE(sender.wait(5000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].at(0).toInt(), 1);
    EXPECT_TRUE(printer.hasCommand(QStringLiteral("DELE /stall.orvo")));
}

TEST_F(SendLocalSlices, DestroyingARunningSendCancelsAndWaits)
{
    ScriptedFtpServer silent([](ScriptedFtpSession& s) { s.command(); });
    auto running = std::make_unique<OrvoSendLocalSlices>(store);
    running->retranslateText();
    running->setHost(QStringLiteral("127.0.0.1"));
    running->setPort(QString::number(silent.port()));
    running->setFilePath(slice("s.orvo", 100));
    running->start();
    QThread::msleep(200);
    const auto start = Clock::now();
    running.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(SendLocalSlices, ServerThatCutsTheUploadShortGivesTheFailureMessage)
{
    ScriptedFtpServer printer([](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PASV");
        s.reply(s.listenData("127.0.0.1"));
        s.command();
        s.reply("150 go");
        const int data = s.acceptData(3000);
        char buf[65536];
        for (size_t got = 0; data >= 0 && got < (1u << 20);) {
            const ssize_t n = recv(data, buf, sizeof(buf), 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (data >= 0)
            close(data);
        s.reply("226 complete");
        for (std::string cmd = s.command(); !cmd.empty(); cmd = s.command())
            s.reply("250 ok");
    });
    sender.m_printerModel = QStringLiteral("TOLK S");
    sender.setPort(QString::number(printer.port()));
    sender.setFilePath(slice("cut.orvo", 16 << 20));
    const Outcome out = runSend(sender);
    EXPECT_EQ(out.finished, 1);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(out.messages[0].second.startsWith(QStringLiteral("Failed to send slice to your printer:")));
    EXPECT_TRUE(printer.hasCommand(QStringLiteral("DELE /cut.orvo")));
}

}  // namespace
