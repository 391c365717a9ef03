/*
 * Drives OrvoSendLocalSlices against FTP servers on the loopback interface and checks what the
 * user is told, which files end up on the printer and how long a send may take. Each test points a
 * sender at a server, either PyFtpServer with a real folder behind it or ScriptedFtpServer, whose
 * script answers command by command. The sender then runs as a thread of its own while
 * SendRecorder gathers its signals, to be read once the thread has ended. Host, port, model and
 * file path have to be set before start().
 */
#include "NetworkTestHelpers.h"

#include "common/CaseNames.h"

#include "core/OrvoAppFolders.h"
#include "network/OrvoCredentialStore.h"
#include "network/OrvoPrinterLogin.h"
#include "network/OrvoSendLocalSlices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <atomic>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

// What one send reported. A send should finish once however many messages it gives, so the two are
// kept apart.
struct Outcome
{
    int finished = 0;
    // Message type and text in the order they arrived. The tests expect type 0 with a successful
    // send and type 1 with a warning, failure or cancel.
    QList<QPair<int, QString>> messages;
};

// Collects the sender's signals on the sender's thread, under a lock the
// test thread takes too. A QSignalSpy there is written by the sender's
// thread and read by the test's with only QThread::wait between them, a
// hand-over inside Qt that the race detector cannot see.
class SendRecorder
{
public:
    // Has to be constructed before start(), or signals sent early in the run would be missed.
    explicit SendRecorder(OrvoSendLocalSlices& sender)
    {
        // The direct connection runs the lambda in whichever thread emits the signal. A queued one
        // would wait for the test thread's event loop, which stands still during QThread::wait.
        QObject::connect(
            &sender, &OrvoSendLocalSlices::sendFinished, &m_context,
            [this] {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_outcome.finished;
            },
            Qt::DirectConnection);
        QObject::connect(
            &sender, &OrvoSendLocalSlices::SendToMessage, &m_context,
            [this](int type, const QString&, const QString& message) {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The middle argument of the signal is dropped; no test here looks at it.
                m_outcome.messages.append({type, message});
            },
            Qt::DirectConnection);
    }

    // Returns a copy, made while the lock is still held, so the caller can read it freely
    // afterwards.
    Outcome outcome() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_outcome;
    }

private:
    QObject m_context;
    // Mutable because outcome() is const and still has to lock.
    mutable std::mutex m_mutex;
    Outcome m_outcome;
};

// Runs one send to its end and collects its signals.
Outcome runSend(OrvoSendLocalSlices& sender)
{
    // Connected before the thread starts, so even a send that fails at once is recorded in full.
    SendRecorder recorder(sender);
    sender.start();
    // A non-fatal check, since gtest's ASSERT macros need a function returning void. The minute is
    // only a ceiling against a hanging test; tests about speed measure time themselves.
    EXPECT_TRUE(sender.wait(60000));
    // Delivers whatever the send queued for the test thread before the outcome is read.
    QCoreApplication::processEvents();
    return recorder.outcome();
}

// Gives each test a running server, an empty credential store, a sender aimed at that server and a
// local folder for the files to send. Tests needing a faulty or slow printer start a second server
// and change only the port.
class SendLocalSlices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so a server that did not start
        // is reported once with its own error.
        ASSERT_TRUE(server.isRunning()) << qPrintable(server.startError());
        sender.retranslateText();
        sender.setHost(QStringLiteral("127.0.0.1"));
        sender.setPort(QString::number(server.port()));
        // With this model the sender clears the printer's root before uploading. Tests that want
        // existing files left alone switch to "TOLK S".
        sender.m_printerModel = QStringLiteral("KARDO 3 ULTRA");
        // The messages quote this label word for word, which is why it turns up in the expected
        // texts below.
        sender.m_printerLabel = QStringLiteral("Desk/127.0.0.1");
    }
    // A printer that keeps its files and holds an earlier "job.oslr"; the
    // sender aimed at it with a new job of that name.
    void aimAtKeepingPrinter(const PyFtpServer& printer, qint64 size)
    {
        // The known text lets a test prove later that the earlier job was neither deleted nor
        // overwritten.
        writeBytes(printer.root() + QStringLiteral("/job.oslr"), "the earlier job");
        sender.m_printerModel = QStringLiteral("TOLK S");
        sender.setPort(QString::number(printer.port()));
        sender.setFilePath(slice("job.oslr", size));
    }
    // Writes a local file of the given size and returns its path. Random content makes a truncated
    // or mixed-up upload show when the bytes are compared. The name is taken as UTF-8, so umlauts
    // in a literal survive.
    QString slice(const char* name, qint64 size)
    {
        const QString path = local.path() + QLatin1Char('/') + QString::fromUtf8(name);
        writeBytes(path, randomBytes(size));
        return path;
    }

    PyFtpServer server;
    // Declared before the sender because members are initialised in this order and the sender is
    // built from it. Tests keep using the shared pointer to change the password or refuse writes.
    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    OrvoSendLocalSlices sender{store};
    QTemporaryDir local;
};

TEST_F(SendLocalSlices, MissingFileWarnsOnceWithoutTraffic)
{
    // Stands in for the printer only to record commands: the missing file must be noticed before
    // anything is sent.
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
    // The one entry of the root that clearing must spare, while old.orvo beside it has to go.
    QDir(server.root()).mkdir(QStringLiteral("Printed"));
    // The space and the umlaut check that the name reaches the printer's disk unchanged and in
    // UTF-8.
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
    EXPECT_EQ(QDir(server.root()).entryList(QDir::Files), QStringList{QStringLiteral("Zahn bögen 1.orvo")})
        << "nothing of the upload is left beside the job";
    EXPECT_FALSE(QFile::exists(getDir(QStringLiteral("SETTING_DIR")) + QStringLiteral("/filelist.txt")))
        << "the listing is removed after use";
}

TEST_F(SendLocalSlices, TolkPrintersKeepTheirFiles)
{
    // The same leftover file as in the clearing test; here only the model differs, and the file
    // must stay.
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
    // Two messages but one finish: the refused deletion is a warning that comes first, and the
    // upload's success follows it.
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
    // Nothing is stored yet, so the login falls back to the default password. This has to be
    // checked before setPassword.
    EXPECT_EQ(login.password(), OrvoPrinterLogin::defaultPassword());
    ASSERT_TRUE(login.setPassword(QStringLiteral("s3cret-of-mine")));
    EXPECT_EQ(login.userName(), QStringLiteral("oftp"));

    // Shares the store that was just written to, but never receives the password directly.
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
    // Its own empty store leaves this sender with the default password, which the server with the
    // changed one must reject.
    OrvoSendLocalSlices withDefault(std::make_shared<MemoryCredentialStore>());
    withDefault.retranslateText();
    withDefault.setHost(QStringLiteral("127.0.0.1"));
    withDefault.setPort(QString::number(own.port()));
    withDefault.setFilePath(slice("b.orvo", 100));
    const Outcome out = runSend(withDefault);
    EXPECT_TRUE(out.messages.value(0).second.startsWith(QStringLiteral("Failed to log in the printer:")));

    // A store that refuses to write must make setPassword return false and hand its reason to the
    // caller.
    store->refuseWrites = true;
    QString error;
    EXPECT_FALSE(login.setPassword(QStringLiteral("other"), &error));
    EXPECT_EQ(error, QStringLiteral("store locked"));
    // Looks through every settings value to make sure the password was not also written there as
    // plain text.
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
    // Construction alone must not touch the store.
    EXPECT_EQ(later->reads.load(), 0);

    ASSERT_TRUE(OrvoPrinterLogin(later).setPassword(QStringLiteral("set-after-start")));
    early.retranslateText();
    early.setHost(QStringLiteral("127.0.0.1"));
    early.setPort(QString::number(own.port()));
    early.m_printerModel = QStringLiteral("TOLK S");
    early.setFilePath(slice("late.orvo", 100));
    const Outcome out = runSend(early);
    EXPECT_EQ(out.messages.value(0).first, 0) << out.messages.value(0).second.toStdString();
    // One read for the whole test: setPassword adds none, and the send asks once rather than at
    // every step.
    EXPECT_EQ(later->reads.load(), 1);
}

// A printer that accepts the upload's data connection and never reads it.
ScriptedFtpServer::Script stalledReader()
{
    // Plays the session in a fixed order: login, PASV, the data listener, then STOR. The order
    // matters because the listener must exist before its address can be given in the PASV reply.
    return [](ScriptedFtpSession& s) {
        s.serveLogin();
        s.answerUntil("PASV");
        s.reply(s.listenData("127.0.0.1"));
        s.command();  // STOR
        s.reply("150 go");
        const int data = s.acceptData(3000);
        // Unread, the data only shows the client's close as a hang-up.
        pollfd pfd = {data, POLLRDHUP, 0};  // a reset shows as POLLHUP/POLLERR
        // Waits up to 10 s for the client to drop the data connection. Asking for POLLIN as well
        // would end the wait at once, because unread data is already there.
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
    // 64 MiB is meant to be far more than the socket buffers take, so the sender is really stuck
    // writing when the cancel comes.
    sender.setFilePath(slice("stall.orvo", 64 << 20));
    SendRecorder recorder(sender);
    sender.start();
    // Wait until the data connection is up and stalled.
    for (int i = 0; i < 100 && !printer.hasCommand(QStringLiteral("STOR")); ++i)
        QThread::msleep(20);
    // STOR arrives before the data flows; the pause gives the buffers time to fill. The loop above
    // waits 100 times 20 ms, about 2 s, at most.
    QThread::msleep(300);
    const auto start = Clock::now();
    sender.cancel();
    // The wait allows more than the 2 s checked next, so a slow cancel is reported as slow instead
    // of ending the test here.
    ASSERT_TRUE(sender.wait(5000));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    QCoreApplication::processEvents();
    const Outcome out = recorder.outcome();
    EXPECT_EQ(out.finished, 1);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_EQ(out.messages[0].first, 1);
    // The upload is written under the job's name plus ".part", so this is the piece a cancel has
    // to remove.
    EXPECT_TRUE(printer.hasCommand(QStringLiteral("DELE /stall.orvo.part")));
}

TEST_F(SendLocalSlices, DestroyingARunningSendCancelsAndWaits)
{
    // Declared before the server, whose script holds a reference to it, so it is destroyed after
    // the server.
    std::atomic<bool> connected{false};
    ScriptedFtpServer silent([&connected](ScriptedFtpSession& s) {
        // Set when the script begins, which means a client has connected. No greeting is sent, so
        // the sender stays blocked waiting for one.
        connected.store(true);
        s.command();
    });
    auto running = std::make_unique<OrvoSendLocalSlices>(store);
    running->retranslateText();
    running->setHost(QStringLiteral("127.0.0.1"));
    running->setPort(QString::number(silent.port()));
    running->setFilePath(slice("s.orvo", 100));
    running->start();
    // Running: connected and waiting for the greeting that never comes.
    QElapsedTimer clock;
    clock.start();
    while (!connected.load() && clock.elapsed() < 20000)
        QThread::msleep(1);
    ASSERT_TRUE(connected.load());
    const auto start = Clock::now();
    // The destructor has to break the wait for the greeting and join the thread. Without a cancel
    // it would sit there until some timeout.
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
        // Takes about 1 MiB of the 16 MiB and then closes. The count can pass the mark by part of
        // a buffer, which does not matter here.
        for (size_t got = 0; data >= 0 && got < (1u << 20);) {
            const ssize_t n = recv(data, buf, sizeof(buf), 0);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (data >= 0)
            close(data);
        // Claims success although most of the file is missing. The sender may not rely on this
        // reply alone; it has to notice that its data was not all taken.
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
    // The cut piece must be cleaned up under its temporary name.
    EXPECT_TRUE(printer.hasCommand(QStringLiteral("DELE /cut.orvo.part")));
    EXPECT_FALSE(printer.hasCommand(QStringLiteral("DELE /cut.orvo\n")));
}

// ----- a printer of the test's own that speaks FTP, with faults on request

struct ScriptedPrinter
{
    // The fields are filled by position in the tables below, so their order matters.
    std::string pasvReply;             // empty: a data listener on 127.0.0.1
    std::string storReply = "150 go";  // a 1xx reply takes the upload
    int listedNames = 0;               // how many names NLST lists
};

// Repeats because send() may take only part of the bytes. MSG_NOSIGNAL turns a closed connection
// into an error return instead of a SIGPIPE that would end the test program. Giving up quietly is
// right, as a client may stop reading a long listing early.
void sendAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// Reads and discards until the client closes, which is how FTP marks the end of an upload. A
// descriptor of -1, from a data connection that never came, is skipped.
void drainData(int fd)
{
    char buf[65536];
    while (fd >= 0 && recv(fd, buf, sizeof(buf), 0) > 0) {
    }
}

// Builds a script that answers by verb in whatever order the commands come, unlike the fixed
// sequences above. The settings are captured by value because the script runs after this function
// has returned.
ScriptedFtpServer::Script servePrinter(ScriptedPrinter printer)
{
    return [printer](ScriptedFtpSession& s) {
        s.serveLogin();
        for (std::string cmd = s.command(); !cmd.empty(); cmd = s.command()) {
            // Without a space find() gives npos and the whole command is the verb: "PASV" stays
            // "PASV", while "STOR /job.oslr.part" becomes "STOR".
            const std::string verb = cmd.substr(0, cmd.find(' '));
            if (verb == "PASV") {
                s.reply(printer.pasvReply.empty() ? s.listenData("127.0.0.1") : printer.pasvReply);
            } else if (verb == "NLST") {
                s.reply("150 listing");
                // The listener was opened by the PASV before it; the client connects to it for
                // this one transfer.
                const int data = s.acceptData(3000);
                std::string names;
                for (int i = 0; i < printer.listedNames; ++i)
                    names += "/job-" + std::to_string(i) + "-of-a-printer-that-kept-everything.oslr\r\n";
                sendAll(data, names);
                close(data);
                s.reply("226 listed");
            } else if (verb == "STOR") {
                s.reply(printer.storReply);
                // Only a reply starting with 1 opens a transfer. "550 Permission denied." starts
                // with 5, so the script goes back to reading commands and does not wait for data.
                if (printer.storReply[0] != '1')
                    continue;
                const int data = s.acceptData(3000);
                drainData(data);
                close(data);
                s.reply("226 stored");
            } else if (verb == "RNFR") {
                // 350 asks for the second half of the rename. The RNTO that follows gets the plain
                // 250 from the last branch.
                s.reply("350 ready for the new name");
            } else if (verb == "QUIT") {
                s.reply("221 bye");
                return;
            } else {
                s.reply("250 ok");
            }
        }
    };
}

// A way for an upload to fail before its first byte, with the words the user should find in the
// message.
struct FailedStart
{
    const char* name;
    ScriptedPrinter printer;
    const char* detail;  // what the message must add to the failure text
};

// Lets gtest print the row's name in a failure instead of the raw bytes of the struct.
void PrintTo(const FailedStart& c, std::ostream* os) { CaseNames::printName(c.name, os); }

// The first two rows refuse STOR after a normal PASV. The last two break PASV itself: one reply
// has no numbers, the other gives a different host with port 4 * 256 + 1 = 1025, to which the
// sender must not connect.
const FailedStart kFailedStarts[] = {
    {"STOR refused", {"", "550 Permission denied.", 0}, "550 Permission denied."},
    {"disk full before any data", {"", "452 Insufficient storage space.", 0}, "452 Insufficient storage space."},
    {"malformed PASV reply", {"227 Entering Passive Mode (nonsense)", "150 go", 0}, "malformed PASV reply"},
    {"PASV names another host", {"227 Entering Passive Mode (10,9,8,7,4,1)", "150 go", 0}, "PASV refused"},
};

// Adds the table row to the fixture, so the server, sender and local folder are set up afresh for
// each row.
class SendLocalSlicesFailedStart : public SendLocalSlices, public ::testing::WithParamInterface<FailedStart>
{
};

// An upload that never began wrote nothing: on a printer that keeps its
// files, an earlier job of the same name must survive it.
TEST_P(SendLocalSlicesFailedStart, DeletesNothingAndNamesThePrintersReply)
{
    ScriptedFtpServer printer(servePrinter(GetParam().printer));
    sender.m_printerModel = QStringLiteral("TOLK S");
    sender.setPort(QString::number(printer.port()));
    sender.setFilePath(slice("job.oslr", 100000));
    const Outcome out = runSend(sender);
    EXPECT_EQ(out.finished, 1);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_EQ(out.messages[0].first, 1);
    // The general text comes first and the printer's detail after it, so the start and the detail
    // are checked separately.
    EXPECT_TRUE(out.messages[0].second.startsWith(
        QStringLiteral("Failed to send slice to your printer:Desk/127.0.0.1.\nPlease check network and try again.")))
        << qPrintable(out.messages[0].second);
    EXPECT_TRUE(out.messages[0].second.contains(QLatin1String(GetParam().detail)))
        << qPrintable(out.messages[0].second);
    // Not even the ".part" name may be deleted, since nothing was stored under it. On failure the
    // whole command log is printed.
    EXPECT_FALSE(printer.hasCommand(QStringLiteral("DELE"))) << qPrintable(printer.commands().join(u'|'));
}

INSTANTIATE_TEST_SUITE_P(Refusals, SendLocalSlicesFailedStart, ::testing::ValuesIn(kFailedStarts),
                         CaseNames::byName);

TEST_F(SendLocalSlices, AWrongPasswordShowsThePrintersReply)
{
    PyFtpServer::Options options;
    options.password = QStringLiteral("not-the-default");
    PyFtpServer own(options);
    ASSERT_TRUE(own.isRunning());
    sender.setPort(QString::number(own.port()));
    // The model is still the clearing one, yet a single message is expected: a failed login ends
    // the send before any deletion or upload is tried.
    sender.setFilePath(slice("job.oslr", 100));
    const Outcome out = runSend(sender);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(out.messages[0].second.startsWith(QStringLiteral("Failed to log in the printer:Desk/127.0.0.1.")));
    // 530 is FTP's reply for a refused login; finding it shows that the server's own answer is
    // passed on.
    EXPECT_TRUE(out.messages[0].second.contains(QLatin1String("530"))) << qPrintable(out.messages[0].second);
}

// A printer that has kept thousands of jobs: its listing is read up to a
// bound, the names read are cleared, the listing file goes, the job is sent.
TEST_F(SendLocalSlices, AHugeListingIsReadUpToItsBoundAndRemoved)
{
    ScriptedPrinter kept;
    kept.listedNames = 20000;  // 1.3 MB of names
    ScriptedFtpServer printer(servePrinter(kept));
    // The model from SetUp stays, because the listing is only needed when the root is to be
    // cleared.
    sender.setPort(QString::number(printer.port()));
    sender.setFilePath(slice("job.oslr", 1000));
    const Outcome out = runSend(sender);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_EQ(out.messages[0].first, 0) << qPrintable(out.messages[0].second);
    EXPECT_FALSE(QFile::exists(getDir(QStringLiteral("SETTING_DIR")) + QStringLiteral("/filelist.txt")));
    // The hyphen matters: it picks the listed names such as "/job-0-of-..." and leaves out
    // commands about the uploaded "/job.oslr".
    const QStringList deletes = printer.commands().filter(QRegularExpression(QStringLiteral("^DELE /job-")));
    EXPECT_GT(deletes.size(), 0);
    EXPECT_LE(deletes.size(), OrvoSendLocalSlices::kMaxListedNames);
}

// Waits until the printer holds at least `bytes` of the upload under `name`.
bool waitForPiece(const QString& path, qint64 bytes)
{
    // 500 tries of 20 ms give up after about 10 s. A new QFileInfo each time reads the current
    // size; a file that does not exist yet counts as 0 bytes.
    for (int i = 0; i < 500; ++i) {
        if (QFileInfo(path).size() >= bytes)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// A cancel on a slow printer, with or without permission to delete, and the exact message for it.
struct SlowCancel
{
    const char* name;
    bool printerDeletes;
    const char* message;
};

void PrintTo(const SlowCancel& c, std::ostream* os) { CaseNames::printName(c.name, os); }

// The two texts share their beginning, so the test compares them whole; a prefix check could not
// tell the second case from the first.
const SlowCancel kSlowCancels[] = {
    {"piece removed", true, "Sending the slice to your printer:Desk/127.0.0.1 was cancelled."},
    {"printer refuses the deletion", false,
     "Sending the slice to your printer:Desk/127.0.0.1 was cancelled; the partial file could not be removed."},
};

class SendLocalSlicesSlowCancel : public SendLocalSlices, public ::testing::WithParamInterface<SlowCancel>
{
};

// A printer 80 ms away: the closing reply and the deletion take several
// round trips, and the job's name never holds the cut file.
TEST_P(SendLocalSlicesSlowCancel, RemovesThePieceAndSaysHowItWent)
{
    PyFtpServer::Options options;
    // Every reply is delayed, so a cleanup that allowed for just one quick answer would leave the
    // piece behind.
    options.replyDelayMs = 80;
    options.readLimit = 4 << 20;
    // Turns the table's "may delete" into the server's "no delete" option.
    options.noDelete = !GetParam().printerDeletes;
    PyFtpServer slow(options);
    ASSERT_TRUE(slow.isRunning()) << qPrintable(slow.startError());
    aimAtKeepingPrinter(slow, 64 << 20);
    SendRecorder recorder(sender);
    sender.start();
    // Cancelling only once 1 MiB of the 64 MiB is on the printer's disk makes sure there is a
    // piece to remove and that the transfer is still going.
    ASSERT_TRUE(waitForPiece(slow.root() + QStringLiteral("/job.oslr.part"), 1 << 20));
    const auto start = Clock::now();
    sender.cancel();
    ASSERT_TRUE(sender.wait(OrvoSendLocalSlices::kCleanupBudgetMs + 5000));
    // The cleanup may use its whole budget, plus 2 s for stopping and scheduling. The wait above
    // has 5 s extra so that this check is the one that fails when the sender is slow.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(OrvoSendLocalSlices::kCleanupBudgetMs + 2000));
    QCoreApplication::processEvents();
    const Outcome out = recorder.outcome();
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_EQ(out.messages[0].second, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(readBytes(slow.root() + QStringLiteral("/job.oslr")), QByteArray("the earlier job"));
    // The file on disk has to agree with the message: gone when deletion is allowed, still there
    // when it is refused.
    EXPECT_EQ(QFile::exists(slow.root() + QStringLiteral("/job.oslr.part")), !GetParam().printerDeletes);
}

INSTANTIATE_TEST_SUITE_P(Cancels, SendLocalSlicesSlowCancel, ::testing::ValuesIn(kSlowCancels), CaseNames::byName);

// Whether the printer can still be reached after the connection is lost, which decides if cleanup
// is possible.
struct DroppedControl
{
    const char* name;
    bool printerStays;  // false: the server goes away with the connection
};

void PrintTo(const DroppedControl& c, std::ostream* os) { CaseNames::printName(c.name, os); }

const DroppedControl kDroppedControls[] = {
    {"printer answers a new connection", true},
    {"printer gone", false},
};

class SendLocalSlicesDroppedControl : public SendLocalSlices, public ::testing::WithParamInterface<DroppedControl>
{
};

// The control connection drops mid-transfer (a reboot, a lost link, a full
// disk that ends the session): the piece is removed over a new connection,
// or the message says it could not be.
TEST_P(SendLocalSlicesDroppedControl, RemovesThePieceOverANewConnectionOrSaysItCannot)
{
    PyFtpServer::Options options;
    // The connection goes after 1 MiB of an 8 MiB file, so a piece exists and the upload cannot
    // have completed.
    options.dropControlAfter = 1 << 20;
    options.exitAfterDrop = !GetParam().printerStays;
    PyFtpServer dropping(options);
    ASSERT_TRUE(dropping.isRunning()) << qPrintable(dropping.startError());
    aimAtKeepingPrinter(dropping, 8 << 20);
    const Outcome out = runSend(sender);
    EXPECT_EQ(out.finished, 1);
    ASSERT_EQ(out.messages.size(), 1);
    const QString text = out.messages[0].second;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to send slice to your printer:Desk/127.0.0.1."))) << qPrintable(text);
    // The note about the leftover file must appear exactly when the printer is gone. Giving it
    // after a successful cleanup would be just as wrong as leaving it out.
    EXPECT_EQ(text.contains(QLatin1String("The partial file /job.oslr.part could not be removed")),
              !GetParam().printerStays)
        << qPrintable(text);
    EXPECT_EQ(readBytes(dropping.root() + QStringLiteral("/job.oslr")), QByteArray("the earlier job"));
    // Read straight from the server's folder, which can still be examined after the server has
    // exited.
    EXPECT_EQ(QFile::exists(dropping.root() + QStringLiteral("/job.oslr.part")), !GetParam().printerStays);
}

INSTANTIATE_TEST_SUITE_P(Drops, SendLocalSlicesDroppedControl, ::testing::ValuesIn(kDroppedControls),
                         CaseNames::byName);

// A printer that takes the data, but ever so slowly: the send ends within
// its bound and says why.
TEST_F(SendLocalSlices, ATricklingPrinterIsGivenUpWithinTheBoundAndTheReason)
{
    PyFtpServer::Options options;
    // Well under the 512 KiB/s the sender is told to insist on, so the upload cannot finish in its
    // allowed time.
    options.readLimit = 64 * 1024;
    PyFtpServer trickling(options);
    ASSERT_TRUE(trickling.isRunning()) << qPrintable(trickling.startError());
    sender.m_printerModel = QStringLiteral("TOLK S");
    sender.setPort(QString::number(trickling.port()));
    sender.setTimeBounds(500, 512 * 1024);  // 0.5 s + 2 s for the 1 MiB below
    sender.setFilePath(slice("job.oslr", 1 << 20));
    const auto start = Clock::now();
    const Outcome out = runSend(sender);
    // Looser than the 2.5 s limit because login and the removal of the piece come on top of the
    // transfer.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_TRUE(out.messages[0].second.startsWith(QStringLiteral("Failed to send slice to your printer:")));
    EXPECT_TRUE(out.messages[0].second.contains(
        QLatin1String("The printer took longer than 2.5 s for this step (slower than 512 KiB/s).")))
        << qPrintable(out.messages[0].second);
    // Neither the piece nor a file under the final name may remain after giving up.
    EXPECT_FALSE(QFile::exists(trickling.root() + QStringLiteral("/job.oslr.part")));
    EXPECT_FALSE(QFile::exists(trickling.root() + QStringLiteral("/job.oslr")));
}

// A server without RNFR gets the file under its own name, and whole.
TEST_F(SendLocalSlices, PrintersWithoutRenameReceiveTheFileUnderItsName)
{
    PyFtpServer::Options options;
    options.noRename = true;
    PyFtpServer plain(options);
    ASSERT_TRUE(plain.isRunning());
    sender.m_printerModel = QStringLiteral("TOLK S");
    sender.setPort(QString::number(plain.port()));
    const QString path = slice("job.oslr", 300000);
    sender.setFilePath(path);
    // The second round meets the file left by the first, so it shows that an existing job is
    // replaced whole, and that one sender can be started again.
    for (int send = 0; send < 2; ++send) {
        const Outcome out = runSend(sender);
        ASSERT_EQ(out.messages.size(), 1);
        EXPECT_EQ(out.messages[0].first, 0) << qPrintable(out.messages[0].second);
        EXPECT_EQ(readBytes(plain.root() + QStringLiteral("/job.oslr")), readBytes(path));
        // The job must be the only file, so no ".part" copy stays behind when renaming is
        // impossible.
        EXPECT_EQ(QDir(plain.root()).entryList(QDir::Files), QStringList{QStringLiteral("job.oslr")});
    }
}


}  // namespace
