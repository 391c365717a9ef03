/*
 * Drives OrvoDNSServiceDiscovery in two ways: with a scripted backend whose replies arrive over a
 * socket pair, and with a real daemon inside namespaces made for the test. In the scripted tests
 * the batches are queued first, then a search, resolve or address call starts an operation; the
 * backend writes one byte per batch, and each process() call reads one byte and hands one batch to
 * the stored handler. Bytes and batches have to stay in step, so the queue must be filled before
 * the operation starts. The system tests run the same binary again under unshare and judge that
 * child by its exit code and output.
 */
#include "network/OrvoDNSServiceDiscovery.h"
#include "network/OrvoPrinterSearch.h"

#include "common/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Backend = OrvoDnsSdBackend;

// A DNS-SD library stand-in: replies are queued in batches, each batch made
// readable on a socket pair (one wake-up each), so discovery's own wait loop
// runs. A batch without replies is a wake-up that brings only the library's
// own traffic.
class ScriptedDnsSd : public OrvoDnsSdBackend
{
public:
    // The first descriptor is the one discovery waits on and the second is where wake-ups are
    // written. A stream socket keeps unread bytes, so several wake-ups written in advance are
    // still delivered one at a time.
    ScriptedDnsSd() { socketpair(AF_UNIX, SOCK_STREAM, 0, m_pair); }
    ~ScriptedDnsSd() override
    {
        // The delayed writers hold a copy of the descriptor number, so they must finish before it
        // is closed; otherwise they could write to a closed or reused descriptor. Destruction
        // therefore takes as long as the longest delay still running.
        for (std::thread& t : m_later)
            t.join();
        close(m_pair[0]);
        close(m_pair[1]);
    }

    struct Batch
    {
        std::vector<BrowseReply> browse;
        std::vector<ResolveReply> resolve;
        std::vector<RecordReply> record;
        int delayMs = 0;  // readable this long after the operation starts
    };
    // Batches made readable as soon as an operation starts.
    std::deque<Batch> ready;
    // Any other value makes the next operation fail to start: it is counted, but no byte is
    // written and socket() keeps returning -1 on a fresh backend.
    int32_t startError = kNoError;
    // Counts failed starts as well, so zero proves that no operation reached the backend.
    int started = 0;
    QByteArray lastDomain;
    QByteArray lastName;

    int32_t browse(const QByteArray&, const QByteArray& domain, BrowseHandler handler) override
    {
        m_browse = std::move(handler);
        lastDomain = domain;
        return start();
    }
    int32_t resolve(const QByteArray& name, const QByteArray&, const QByteArray& domain,
                    ResolveHandler handler) override
    {
        m_resolve = std::move(handler);
        lastName = name;
        lastDomain = domain;
        return start();
    }
    int32_t queryRecord(const QByteArray& name, uint16_t, RecordHandler handler) override
    {
        m_record = std::move(handler);
        lastName = name;
        return start();
    }
    int socket() const override { return m_active ? m_pair[0] : -1; }
    int32_t process() override
    {
        char byte;
        // Exactly one byte is taken per call, which leaves the socket readable while more batches
        // are due and gives each its own wake-up. A byte without a queued batch is answered with
        // an error.
        if (read(m_pair[0], &byte, 1) != 1 || ready.empty())
            return -65537;
        // Copied, because pop_front() destroys the queued element while the loops below still need
        // it.
        const Batch batch = ready.front();
        ready.pop_front();
        // A handler is stored only by its own operation, so a batch may carry only the kinds of
        // reply whose operation has already been started.
        for (const auto& r : batch.browse)
            m_browse(r);
        for (const auto& r : batch.resolve)
            m_resolve(r);
        for (const auto& r : batch.record)
            m_record(r);
        return kNoError;
    }
    // Only hides the socket. Unread bytes and unprocessed batches remain, so a test with several
    // operations must let each one use up its batches before it refills the queue.
    void release() override { m_active = false; }

private:
    // Common tail of the three operations. Bytes for undelayed batches are written before the
    // caller begins to wait; the socket buffers them, so none is lost.
    int32_t start()
    {
        ++started;
        if (startError != kNoError)
            return startError;
        m_active = true;
        for (const Batch& batch : ready) {
            if (batch.delayMs == 0) {
                ::write(m_pair[1], "x", 1);
                continue;
            }
            // Descriptor and delay are captured by value, since the batch is a reference into the
            // queue and process() may pop it while the thread sleeps.
            m_later.emplace_back([fd = m_pair[1], ms = batch.delayMs] {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                ::write(fd, "x", 1);
            });
        }
        return kNoError;
    }

    std::vector<std::thread> m_later;
    int m_pair[2];
    bool m_active = false;
    BrowseHandler m_browse;
    ResolveHandler m_resolve;
    RecordHandler m_record;
};

// Builds an error-free announcement. The extra flags are OR-ed in, so kFlagMoreComing can be added
// without losing the add bit; a test that wants a removal clears the flags afterwards.
Backend::BrowseReply added(const char* name, uint32_t extraFlags = 0)
{
    Backend::BrowseReply r;
    r.flags = Backend::kFlagAdd | extraFlags;
    r.name = name;
    r.type = "_orvo._tcp.";
    r.domain = "local.";
    return r;
}

// Discovery owns the backend, and the raw pointer is kept only to script and inspect it, so it is
// valid as long as discovery lives.
struct Fixture
{
    Fixture()
    {
        auto owned = std::make_unique<ScriptedDnsSd>();
        // Taken before the move, after which the local pointer is null.
        backend = owned.get();
        discovery = std::make_unique<OrvoDNSServiceDiscovery>(std::move(owned));
        // Short, because several tests let the whole wait run out. The lower bound of 250 ms in
        // the quiet network test depends on this value.
        discovery->setWaitTimeMs(300);
    }
    ScriptedDnsSd* backend;
    std::unique_ptr<OrvoDNSServiceDiscovery> discovery;
};

// Three announcements carry two names, so the repeated one must be dropped while the order of
// arrival is kept. The later batch comes at 1000 ms, well past the 300 ms wait, and must neither
// prolong the search nor show up in its list.
TEST(DnsServiceDiscovery, FirstBatchIsListedOnceAndALaterBatchWaitsForTheNextSearch)
{
    Fixture f;
    ScriptedDnsSd::Batch first;
    // The first two replies say that more is coming and the third does not, which marks the end of
    // the batch.
    first.browse = {added("Desk", Backend::kFlagMoreComing), added("Lab", Backend::kFlagMoreComing),
                    added("Desk")};
    ScriptedDnsSd::Batch later;
    later.browse = {added("Late")};
    later.delayMs = 1000;  // after the search has ended
    f.backend->ready = {first, later};
    QSignalSpy finished(f.discovery.get(), &OrvoDNSServiceDiscovery::finishedSearch);
    f.discovery->searchDNSService();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(f.backend->lastDomain.isEmpty()) << "browsing uses the default domains";
    EXPECT_EQ(f.discovery->takeInstanceNames(), (QStringList{QStringLiteral("Desk"), QStringLiteral("Lab")}));
    // Taking the names empties the list, so the second call finds nothing.
    EXPECT_TRUE(f.discovery->takeInstanceNames().isEmpty());
}

// The system library hands each announcement over on a wake-up of its own,
// after wake-ups that bring nothing for the handler.
TEST(DnsServiceDiscovery, AnnouncementsOnSeparateWakeUpsFormOneBatch)
{
    Fixture f;
    // Far above the 3000 ms allowed below. The last reply comes at about 100 ms, so the test can
    // pass only if silence after it ends the search before the wait runs out.
    f.discovery->setWaitTimeMs(5000);
    ScriptedDnsSd::Batch nothing;
    ScriptedDnsSd::Batch desk;
    desk.browse = {added("Desk")};
    ScriptedDnsSd::Batch lab;
    lab.browse = {added("Lab")};
    // The pause between the two announcements. Discovery has to stay with the search across it, or
    // the second name would be missing.
    lab.delayMs = 100;
    f.backend->ready = {nothing, nothing, desk, lab};
    const auto start = Clock::now();
    f.discovery->searchDNSService();
    EXPECT_EQ(f.discovery->takeInstanceNames(), (QStringList{QStringLiteral("Desk"), QStringLiteral("Lab")}));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3000))
        << "a batch ends when the socket falls quiet, not at the end of the wait";
}

// An empty batch makes process() succeed without calling a handler. Both waits must go on after
// such a wake-up and end only when the handler has received its reply.
TEST(DnsServiceDiscovery, ResolveAndAddressWaitPastWakeUpsWithoutTheirReply)
{
    Fixture f;
    f.discovery->setWaitTimeMs(5000);
    ScriptedDnsSd::Batch nothing;
    ScriptedDnsSd::Batch resolved;
    Backend::ResolveReply r;
    r.hostTarget = "kardo-desk.local.";
    resolved.resolve = {r};
    f.backend->ready = {nothing, nothing, resolved};
    EXPECT_EQ(f.discovery->resolveService(QStringLiteral("Desk")), 0);
    EXPECT_EQ(f.discovery->hostTarget(), QStringLiteral("kardo-desk.local."));

    ScriptedDnsSd::Batch address;
    Backend::RecordReply a;
    a.flags = Backend::kFlagAdd;
    a.type = Backend::kTypeA;
    // Four bytes in network order: c0 00 02 01 is 192.0.2.1. The length is given explicitly
    // because the second byte is zero and would otherwise end the string.
    a.data = QByteArray("\xc0\x00\x02\x01", 4);
    address.record = {a};
    // The resolve used up its three batches and their bytes, so the refilled queue starts in step
    // with an empty socket.
    f.backend->ready = {nothing, address};
    const auto start = Clock::now();
    EXPECT_EQ(f.discovery->getIPv4Address(f.discovery->hostTarget()), 0);
    EXPECT_EQ(f.discovery->ipAddress(), QStringLiteral("192.0.2.1"));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000)) << "the first address ends the wait";
}

// Replies are applied in order: Desk is added and then withdrawn, Lab stays, and Broken carries
// the add flag but also an error, which must win.
TEST(DnsServiceDiscovery, RemovalsDropNamesAndErrorsAddNothing)
{
    Fixture f;
    ScriptedDnsSd::Batch batch;
    Backend::BrowseReply gone = added("Desk");
    // Without the add flag a browse reply means that the service has gone.
    gone.flags = 0;
    Backend::BrowseReply broken = added("Broken");
    broken.error = -65537;
    batch.browse = {added("Desk"), added("Lab"), gone, broken};
    f.backend->ready = {batch};
    f.discovery->searchDNSService();
    EXPECT_EQ(f.discovery->takeInstanceNames(), QStringList{QStringLiteral("Lab")});
}

// Nothing is queued, so no byte is ever written and the 300 ms wait runs out. The bounds leave 50
// ms for timer rounding below and ample room for a slow machine above.
TEST(DnsServiceDiscovery, QuietNetworkEndsAfterTheWaitWithAnEmptyList)
{
    Fixture f;
    QSignalSpy finished(f.discovery.get(), &OrvoDNSServiceDiscovery::finishedSearch);
    const auto start = Clock::now();
    f.discovery->searchDNSService();
    const auto took = Clock::now() - start;
    EXPECT_EQ(finished.size(), 1);
    EXPECT_GE(took, std::chrono::milliseconds(250));
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_TRUE(f.discovery->takeInstanceNames().isEmpty());
}

// The search blocks this thread, so the stop has to come from another one. It is sent at 200 ms
// into a 10 second wait, and three slices are allowed for the loop to notice it.
TEST(DnsServiceDiscovery, StopEndsAWaitWithinASlice)
{
    Fixture f;
    f.discovery->setWaitTimeMs(10000);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        f.discovery->stopWaiting();
    });
    const auto start = Clock::now();
    f.discovery->searchDNSService();
    // The thread uses the fixture by reference, and destroying a std::thread that is still
    // joinable ends the process, so it is joined before either goes out of scope.
    stopper.join();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(200 + 3 * OrvoDNSServiceDiscovery::kWaitSliceMs));
}

// The return value alone would not show where the refusal happens; the start count of zero proves
// that it comes before the backend is asked.
TEST(DnsServiceDiscovery, EmptyNamesAreRefusedWithoutACall)
{
    Fixture f;
    EXPECT_EQ(f.discovery->resolveService(QString()), -1);
    EXPECT_EQ(f.discovery->getIPv4Address(QString()), -1);
    EXPECT_EQ(f.backend->started, 0);
}

TEST(DnsServiceDiscovery, ResolveAndAddressStoreOnlyErrorFreeReplies)
{
    Fixture f;
    ScriptedDnsSd::Batch resolved;
    Backend::ResolveReply r;
    r.fullName = "Desk._orvo._tcp.local.";
    r.hostTarget = "kardo-desk.local.";
    r.port = 21;
    // One TXT entry: a length byte of 5 followed by the five characters of "sn=12", six bytes in
    // all.
    r.txt = QByteArray("\x05sn=12", 6);
    resolved.resolve = {r};
    ScriptedDnsSd::Batch address;
    Backend::RecordReply a;
    a.flags = Backend::kFlagAdd;
    a.type = Backend::kTypeA;
    a.fullName = "kardo-desk.local.";
    a.data = QByteArray("\xc0\xa8\x01\x17", 4);
    address.record = {a};
    f.backend->ready = {resolved};
    EXPECT_EQ(f.discovery->resolveService(QStringLiteral("Desk")), 0);
    EXPECT_EQ(f.backend->lastDomain, QByteArray("local"));
    EXPECT_EQ(f.discovery->hostTarget(), QStringLiteral("kardo-desk.local."));
    f.backend->ready = {address};
    EXPECT_EQ(f.discovery->getIPv4Address(f.discovery->hostTarget()), 0);
    EXPECT_EQ(f.discovery->ipAddress(), QStringLiteral("192.168.1.23"));

    // A second printer that never answers must not inherit the first's values.
    EXPECT_EQ(f.discovery->resolveService(QStringLiteral("Silent")), 0);
    EXPECT_TRUE(f.discovery->hostTarget().isEmpty());
    EXPECT_TRUE(f.discovery->ipAddress().isEmpty());

    // Replies carrying an error, or an address that is not 4 bytes, store nothing.
    ScriptedDnsSd::Batch bad;
    Backend::ResolveReply failed = r;
    failed.error = -65537;
    bad.resolve = {failed};
    f.backend->ready = {bad};
    f.discovery->resolveService(QStringLiteral("Desk"));
    EXPECT_TRUE(f.discovery->hostTarget().isEmpty());
    ScriptedDnsSd::Batch odd;
    // Both replies are copies of the valid one with a single thing changed, three bytes of data in
    // one and an error code in the other, so nothing else can be why they are ignored.
    Backend::RecordReply shortA = a;
    shortA.data = QByteArray("\x01\x02\x03", 3);
    Backend::RecordReply noRecord = a;
    noRecord.error = Backend::kErrNoSuchRecord;
    odd.record = {shortA, noRecord};
    f.backend->ready = {odd};
    f.discovery->getIPv4Address(QStringLiteral("kardo-desk.local."));
    EXPECT_TRUE(f.discovery->ipAddress().isEmpty());
}

// The failed start leaves no socket to wait on, yet the signal must still come exactly once,
// because a caller waiting for the end of the search would otherwise never hear of it.
TEST(DnsServiceDiscovery, FailedStartPrintsAndStillFinishes)
{
    Fixture f;
    f.backend->startError = -65537;
    QSignalSpy finished(f.discovery.get(), &OrvoDNSServiceDiscovery::finishedSearch);
    f.discovery->searchDNSService();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(f.discovery->takeInstanceNames().isEmpty());
}

// The system library against a real avahi-daemon with a D-Bus of its own,
// inside network and mount namespaces made for the test
// (scripts/dnssd-namespace.sh): the test runs itself again in there.
const char* const kNamespaceVariable = "KESTOVA_DNSSD_NAMESPACE";

// A refusal is kept apart from a failure: it leads to a skipped test, while a run that was not
// refused and did not pass makes the test fail.
struct NamespaceRun
{
    bool refused = false;  // namespaces are not allowed here
    QString reason;
    bool passed = false;
    QString output;
};

// Starts unshare with the script, which is given this binary and a filter naming the current test,
// then sorts the outcome into refused, passed or failed. It must be called from a running test,
// since the filter is built from the current test's info.
NamespaceRun runThisTestInNamespace(const QString& mode)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
    const QString script = TestEnvironment::dataDir() + QStringLiteral("/../../scripts/dnssd-namespace.sh");
    QStringList args = {QStringLiteral("--net"), QStringLiteral("--mount"), QStringLiteral("sh"), script};
    if (mode == QLatin1String("none"))
        args << QStringLiteral("--no-daemon");
    // The link is resolved here, because inside the script /proc/self/exe would name whichever
    // program reads it there.
    args << QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget() << filter;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kNamespaceVariable), mode);
    child.setProcessEnvironment(env);
    // Error output is merged in, so that both unshare's complaint and the child's test report can
    // be searched below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("unshare"), args);
    NamespaceRun run;
    if (!child.waitForStarted(10000)) {
        run.refused = true;
        run.reason = QStringLiteral("unshare cannot be run: ") + child.errorString();
        return run;
    }
    child.waitForFinished(120000);
    run.output = QString::fromLocal8Bit(child.readAll());
    // Either unshare's own message or exit code 77 counts as a refusal, and the output is kept as
    // the reason for the skip.
    if (run.output.contains(QLatin1String("unshare failed")) || child.exitCode() == 77) {
        run.refused = true;
        run.reason = run.output.trimmed();
        return run;
    }
    // Exit code 0 is not proof enough, as GoogleTest also returns it for a skipped test. The
    // output must therefore report one passed test and no skip.
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 run.output.contains(QLatin1String("[  PASSED  ] 1 test")) &&
                 !run.output.contains(QLatin1String("SKIPPED"));
    return run;
}

// Inside the namespace the test runs its body; outside it runs itself in
// there and reports that run, or skips where namespaces are refused.
#define KESTOVA_IN_NAMESPACE(mode)                                                                     \
    if (qgetenv(kNamespaceVariable) != mode) {                                                       \
        const NamespaceRun run = runThisTestInNamespace(QStringLiteral(mode));                       \
        if (run.refused)                                                                             \
            GTEST_SKIP() << "network namespaces are refused here, so no DNS-SD daemon can be "        \
                            "started for the test: "                                                 \
                         << run.reason.toStdString();                                                \
        EXPECT_TRUE(run.passed) << run.output.toStdString();                                         \
        return;                                                                                      \
    }

// Printers announced by a real daemon are all found, resolved to the host
// and given its IPv4 address, also under a name with umlauts.
TEST(DnsServiceDiscoverySystem, FindsEveryServicePublishedWithARealDaemon)
{
    // The macro returns from the test in the outer process, so the lines after it run only in the
    // child, where the variable equals the mode.
    KESTOVA_IN_NAMESPACE("daemon");
    const QString desk = QStringLiteral("KARDO Desk");
    const QString lab = QStringLiteral("Zahnlabor Drucker äöü");
    OrvoDNSServiceDiscovery discovery;
    discovery.searchDNSService();
    EXPECT_EQ(discovery.lastBrowseError(), 0);
    QStringList names = discovery.takeInstanceNames();
    // Announcements may arrive in any order, so the names are sorted to match the expected list,
    // with K before Z.
    names.sort();
    ASSERT_EQ(names, (QStringList{desk, lab}));
    for (const QString& name : names) {
        EXPECT_EQ(discovery.resolveService(name), 0) << qPrintable(name);
        EXPECT_EQ(discovery.hostTarget(), QStringLiteral("kestova-printer.local.")) << qPrintable(name);
        EXPECT_EQ(discovery.getIPv4Address(discovery.hostTarget()), 0) << qPrintable(name);
        EXPECT_EQ(discovery.ipAddress(), QStringLiteral("192.0.2.1")) << qPrintable(name);
    }
}

// The whole search as the job panel runs it: both printers come back with
// their address (no FTP server answers there, so the host name stands in).
TEST(DnsServiceDiscoverySystem, PrinterSearchReportsThePublishedPrinters)
{
    KESTOVA_IN_NAMESPACE("daemon");
    OrvoPrinterSearch search;
    search.setPort(9);  // nothing listens: the greeting read fails at once
    QSignalSpy finished(&search, &OrvoPrinterSearch::finishedSearch);
    QSignalSpy messages(&search, &OrvoPrinterSearch::SendToMessage);
    search.searchDNSService();
    // Stops the test here if the signal did not come, since the next line reads its first recorded
    // call.
    ASSERT_EQ(finished.size(), 1);
    const auto printers = finished.at(0).at(0).value<QList<OrvoFoundPrinter>>();
    ASSERT_EQ(printers.size(), 2);
    for (const OrvoFoundPrinter& p : printers) {
        EXPECT_EQ(p.ip, QStringLiteral("192.0.2.1")) << qPrintable(p.service);
        EXPECT_EQ(p.hostTarget, QStringLiteral("kestova-printer.local.")) << qPrintable(p.service);
    }
    // Finding printers without a reachable FTP server is no reason for a message to the user.
    EXPECT_TRUE(messages.isEmpty());
}

// No bus, no daemon: the search ends at once and says that it cannot search.
TEST(DnsServiceDiscoverySystem, WithoutADaemonTheSearchSaysDiscoveryIsUnavailable)
{
    KESTOVA_IN_NAMESPACE("none");
    OrvoPrinterSearch search;
    QSignalSpy finished(&search, &OrvoPrinterSearch::finishedSearch);
    QSignalSpy messages(&search, &OrvoPrinterSearch::SendToMessage);
    const auto start = Clock::now();
    search.searchDNSService();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.at(0).at(0).value<QList<OrvoFoundPrinter>>().isEmpty());
    // Exactly one message is expected; its first argument is checked as a number and its third as
    // the text shown.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(messages.at(0).at(2).toString().contains(QLatin1String("avahi-daemon")))
        << messages.at(0).at(2).toString().toStdString();

    // The same condition one layer down. Browsing and resolving both return a non-zero error,
    // which is how an unavailable service differs from a quiet network, where a call returns 0 and
    // the result is merely empty.
    OrvoDNSServiceDiscovery discovery;
    discovery.searchDNSService();
    EXPECT_NE(discovery.lastBrowseError(), 0);
    EXPECT_NE(discovery.resolveService(QStringLiteral("Desk")), 0);
}

}  // namespace
