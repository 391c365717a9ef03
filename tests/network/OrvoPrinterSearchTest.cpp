// The printer search job on a thread of its own, against a DNS-SD backend
// that replays recorded answers and printers greeting from a loopback server.
#include "NetworkTestHelpers.h"

#include "network/OrvoDNSServiceDiscovery.h"
#include "network/OrvoDnsSdBackend.h"
#include "network/OrvoPrinterSearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Backend = OrvoDnsSdBackend;

// Replays answers by what is asked: the browse gets the browse replies, a
// resolve the replies recorded for its instance name, an address query those
// for its host. An operation with nothing recorded never answers, like a
// printer that went away. Answers are made readable on a socket pair, so
// discovery's own wait loop runs.
class ReplayingDnsSd : public OrvoDnsSdBackend
{
public:
    ReplayingDnsSd()
    {
        socketpair(AF_UNIX, SOCK_STREAM, 0, m_pair);
        fcntl(m_pair[0], F_SETFL, O_NONBLOCK);
    }
    ~ReplayingDnsSd() override
    {
        close(m_pair[0]);
        close(m_pair[1]);
    }

    std::vector<BrowseReply> browseReplies;
    std::map<QByteArray, std::vector<ResolveReply>> resolveReplies;
    std::map<QByteArray, std::vector<RecordReply>> recordReplies;

    // The operations started, in order ("resolve Desk", "query desk.local.").
    QStringList asked() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_asked;
    }

    int32_t browse(const QByteArray&, const QByteArray&, BrowseHandler handler) override
    {
        m_browse = std::move(handler);
        m_kind = Kind::Browse;
        return start("browse", !browseReplies.empty());
    }
    int32_t resolve(const QByteArray& name, const QByteArray&, const QByteArray&, ResolveHandler handler) override
    {
        m_resolve = std::move(handler);
        m_kind = Kind::Resolve;
        m_key = name;
        return start("resolve " + name, resolveReplies.count(name) > 0);
    }
    int32_t queryRecord(const QByteArray& fullName, uint16_t, RecordHandler handler) override
    {
        m_record = std::move(handler);
        m_kind = Kind::Record;
        m_key = fullName;
        return start("query " + fullName, recordReplies.count(fullName) > 0);
    }
    int socket() const override { return m_kind == Kind::None ? -1 : m_pair[0]; }
    int32_t process() override
    {
        drain();
        switch (m_kind) {
        case Kind::Browse:
            for (const auto& r : browseReplies)
                m_browse(r);
            break;
        case Kind::Resolve:
            for (const auto& r : resolveReplies[m_key])
                m_resolve(r);
            break;
        case Kind::Record:
            for (const auto& r : recordReplies[m_key])
                m_record(r);
            break;
        case Kind::None:
            return -65537;
        }
        return kNoError;
    }
    void release() override
    {
        drain();
        m_kind = Kind::None;
    }

private:
    enum class Kind { None, Browse, Resolve, Record };

    int32_t start(const QByteArray& what, bool answers)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_asked.append(QString::fromUtf8(what));
        }
        if (answers)
            ::write(m_pair[1], "x", 1);
        return kNoError;
    }
    void drain()
    {
        char bytes[16];
        while (::read(m_pair[0], bytes, sizeof(bytes)) > 0) {
        }
    }

    int m_pair[2];
    Kind m_kind = Kind::None;
    QByteArray m_key;
    BrowseHandler m_browse;
    ResolveHandler m_resolve;
    RecordHandler m_record;
    mutable std::mutex m_mutex;
    QStringList m_asked;
};

Backend::BrowseReply found(const char* name)
{
    Backend::BrowseReply r;
    r.flags = Backend::kFlagAdd;
    r.name = name;
    r.type = "_orvo._tcp.";
    r.domain = "local.";
    return r;
}

Backend::ResolveReply resolvedTo(const char* host, int32_t error = Backend::kNoError)
{
    Backend::ResolveReply r;
    r.hostTarget = host;
    r.port = 21;
    r.error = error;
    return r;
}

Backend::RecordReply addressOf(const QByteArray& data, int32_t error = Backend::kNoError)
{
    Backend::RecordReply r;
    r.flags = Backend::kFlagAdd;
    r.type = Backend::kTypeA;
    r.data = data;
    r.error = error;
    return r;
}

const QByteArray kLoopback("\x7f\x00\x00\x01", 4);

// Greets each connection with the next line of the list, then waits for the
// client to leave; past the list's end it says nothing at all.
ScriptedFtpServer::Script greetings(QStringList lines, std::shared_ptr<std::atomic<int>> served)
{
    return [lines, served](ScriptedFtpSession& session) {
        const int i = served->fetch_add(1);
        if (i < lines.size())
            session.reply(lines.at(i).toStdString());
        session.command();
    };
}

// The search on its own thread, as the job panel runs it.
class SearchRun
{
public:
    explicit SearchRun(std::unique_ptr<ReplayingDnsSd> backend, int port, int waitMs = 10000)
        : m_backend(backend.get()), m_search(new OrvoPrinterSearch(std::move(backend)))
    {
        m_search->setPort(port);
        m_search->setWaitTimeMs(waitMs);
        m_search->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_search, &QObject::deleteLater);
        QObject::connect(m_search, &OrvoPrinterSearch::finishedSearch, &m_receiver,
                         [this](const QList<OrvoFoundPrinter>& printers) {
                             m_results = printers;
                             ++m_finished;
                         });
        m_thread.start();
    }
    ~SearchRun()
    {
        m_search->stop();
        m_thread.quit();
        m_thread.wait();
    }

    void start() { QMetaObject::invokeMethod(m_search, &OrvoPrinterSearch::searchDNSService, Qt::QueuedConnection); }
    void stop() { m_search->stop(); }
    // Runs the GUI event loop until the results arrive; false after ms.
    bool waitForResults(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_finished == 0 && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return m_finished > 0;
    }

    int finishedCount() const { return m_finished; }
    const QList<OrvoFoundPrinter>& results() const { return m_results; }
    ReplayingDnsSd* backend() const { return m_backend; }

private:
    ReplayingDnsSd* m_backend;
    OrvoPrinterSearch* m_search;
    QThread m_thread;
    QObject m_receiver;
    QList<OrvoFoundPrinter> m_results;
    int m_finished = 0;
};

}  // namespace

TEST(OrvoPrinterSearch, ResolvesEachServiceAndReadsItsGreeting)
{
    auto served = std::make_shared<std::atomic<int>>(0);
    ScriptedFtpServer printers(greetings({QStringLiteral("220 TOLKS_123_Desk ready"),
                                          QStringLiteral("220 TOLK_77_Lab ready")},
                                         served));
    auto dnsSd = std::make_unique<ReplayingDnsSd>();
    dnsSd->browseReplies = {found("Desk"), found("Lab")};
    dnsSd->resolveReplies["Desk"] = {resolvedTo("desk.local.")};
    dnsSd->resolveReplies["Lab"] = {resolvedTo("lab.local.")};
    dnsSd->recordReplies["desk.local."] = {addressOf(kLoopback)};
    dnsSd->recordReplies["lab.local."] = {addressOf(kLoopback)};
    SearchRun run(std::move(dnsSd), printers.port());
    run.start();
    ASSERT_TRUE(run.waitForResults(20000));

    ASSERT_EQ(run.results().size(), 2);
    const OrvoFoundPrinter& desk = run.results().at(0);
    EXPECT_EQ(desk.service, "Desk");
    EXPECT_EQ(desk.hostTarget, "desk.local.");
    EXPECT_EQ(desk.ip, "127.0.0.1");
    EXPECT_EQ(desk.identification, "TOLKS_123_Desk");
    EXPECT_EQ(run.results().at(1).service, "Lab");
    EXPECT_EQ(run.results().at(1).identification, "TOLK_77_Lab");
    EXPECT_EQ(served->load(), 2);
    EXPECT_EQ(run.backend()->asked(),
              (QStringList{"browse", "resolve Desk", "query desk.local.", "resolve Lab", "query lab.local."}));
    EXPECT_EQ(run.finishedCount(), 1);
}

// Each bad answer costs only its own printer: the others are still read.
TEST(OrvoPrinterSearch, BadRecordsAreSkippedAndTheRestAreRead)
{
    auto served = std::make_shared<std::atomic<int>>(0);
    ScriptedFtpServer printers(greetings({QStringLiteral("220 TOLK_9_Good ready")}, served));
    auto dnsSd = std::make_unique<ReplayingDnsSd>();
    Backend::BrowseReply broken = found("Broken");
    broken.error = -65537;
    dnsSd->browseReplies = {broken, found("Refused"), found("Unresolved"), found("ShortAddress"),
                            found("Good")};
    dnsSd->resolveReplies["Refused"] = {resolvedTo("refused.local.", -65537)};
    dnsSd->resolveReplies["ShortAddress"] = {resolvedTo("short.local.")};
    dnsSd->recordReplies["short.local."] = {addressOf(QByteArray("\x7f\x00\x01", 3)),
                                            addressOf(kLoopback, Backend::kErrNoSuchRecord)};
    dnsSd->resolveReplies["Good"] = {resolvedTo("good.local.")};
    dnsSd->recordReplies["good.local."] = {addressOf(kLoopback)};
    SearchRun run(std::move(dnsSd), printers.port(), 300);
    run.start();
    ASSERT_TRUE(run.waitForResults(20000));

    QStringList services;
    for (const OrvoFoundPrinter& p : run.results())
        services.append(p.service);
    // No record and no error reply resolve to a host: nothing to report.
    EXPECT_EQ(services, (QStringList{"ShortAddress", "Good"}));
    ASSERT_EQ(run.results().size(), 2);
    const OrvoFoundPrinter& noAddress = run.results().at(0);
    EXPECT_TRUE(noAddress.ip.isEmpty());
    EXPECT_EQ(noAddress.identification, "short.local.");
    EXPECT_EQ(run.results().at(1).identification, "TOLK_9_Good");
    EXPECT_EQ(served->load(), 1) << "only the printer with an address is greeted";
    EXPECT_FALSE(run.backend()->asked().contains("resolve Broken"));
    EXPECT_FALSE(run.backend()->asked().contains("query refused.local."));
}

struct StopCase
{
    const char* name;
    // Resolved and addressed, the second printer hangs in its greeting
    // instead: it accepts the connection and says nothing.
    bool answersResolve;
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrvoPrinterSearchStop : public ::testing::TestWithParam<StopCase>
{
};

// A stop ends the wait in progress within its slice, and the search still
// reports the printers it had read whole; the one cut short is left out.
TEST_P(OrvoPrinterSearchStop, EndsTheWaitInProgressAndStillReports)
{
    const StopCase& c = GetParam();
    auto served = std::make_shared<std::atomic<int>>(0);
    ScriptedFtpServer printers(greetings({QStringLiteral("220 TOLK_1_First ready")}, served));
    auto dnsSd = std::make_unique<ReplayingDnsSd>();
    dnsSd->browseReplies = {found("First"), found("Hanging"), found("Never")};
    dnsSd->resolveReplies["First"] = {resolvedTo("first.local.")};
    dnsSd->recordReplies["first.local."] = {addressOf(kLoopback)};
    if (c.answersResolve) {
        dnsSd->resolveReplies["Hanging"] = {resolvedTo("hanging.local.")};
        dnsSd->recordReplies["hanging.local."] = {addressOf(kLoopback)};
    }
    dnsSd->resolveReplies["Never"] = {resolvedTo("never.local.")};
    // Every wait could last 10 s; only the stop can end this one early.
    SearchRun run(std::move(dnsSd), printers.port(), 10000);
    const QString waitsOn = c.answersResolve ? QStringLiteral("query hanging.local.")
                                             : QStringLiteral("resolve Hanging");
    run.start();
    QElapsedTimer clock;
    clock.start();
    while (!run.backend()->asked().contains(waitsOn) && clock.elapsed() < 20000)
        QThread::msleep(5);
    ASSERT_TRUE(run.backend()->asked().contains(waitsOn));
    QThread::msleep(300);
    EXPECT_EQ(run.finishedCount(), 0);
    clock.restart();
    run.stop();
    ASSERT_TRUE(run.waitForResults(20000));
    // Far below the 3-s greeting limit and the 10-s wait: a slice plus the
    // thread hand-over on a busy machine.
    EXPECT_LT(clock.elapsed(), 1500);
    QStringList ids;
    for (const OrvoFoundPrinter& p : run.results())
        ids.append(p.identification);
    EXPECT_EQ(ids, QStringList{"TOLK_1_First"});
    EXPECT_FALSE(run.backend()->asked().contains("resolve Never"));
}

const StopCase kStopCases[] = {
    {"DuringAResolveThatNeverAnswers", false},
    {"DuringAGreetingThatNeverComes", true},
};

INSTANTIATE_TEST_SUITE_P(Waits, OrvoPrinterSearchStop, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });
