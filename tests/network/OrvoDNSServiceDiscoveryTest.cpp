#include "network/OrvoAvahiDnsSdBackend.h"
#include "network/OrvoDNSServiceDiscovery.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dns_sd.h>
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
// readable on a socket pair, so discovery's own wait loop runs.
class ScriptedDnsSd : public OrvoDnsSdBackend
{
public:
    ScriptedDnsSd() { socketpair(AF_UNIX, SOCK_STREAM, 0, m_pair); }
    ~ScriptedDnsSd() override
    {
        close(m_pair[0]);
        close(m_pair[1]);
    }

    struct Batch
    {
        std::vector<BrowseReply> browse;
        std::vector<ResolveReply> resolve;
        std::vector<RecordReply> record;
    };
    // Batches made readable as soon as an operation starts.
    std::deque<Batch> ready;
    int32_t startError = kNoError;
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
        if (read(m_pair[0], &byte, 1) != 1 || ready.empty())
            return -65537;
        const Batch batch = ready.front();
        ready.pop_front();
        for (const auto& r : batch.browse)
            m_browse(r);
        for (const auto& r : batch.resolve)
            m_resolve(r);
        for (const auto& r : batch.record)
            m_record(r);
        return kNoError;
    }
    void release() override { m_active = false; }

private:
    int32_t start()
    {
        ++started;
        if (startError != kNoError)
            return startError;
        m_active = true;
        for (size_t i = 0; i < ready.size(); ++i)
            ::write(m_pair[1], "x", 1);
        return kNoError;
    }

    int m_pair[2];
    bool m_active = false;
    BrowseHandler m_browse;
    ResolveHandler m_resolve;
    RecordHandler m_record;
};

Backend::BrowseReply added(const char* name, uint32_t extraFlags = 0)
{
    Backend::BrowseReply r;
    r.flags = Backend::kFlagAdd | extraFlags;
    r.name = name;
    r.type = "_orvo._tcp.";
    r.domain = "local.";
    return r;
}

struct Fixture
{
    Fixture()
    {
        auto owned = std::make_unique<ScriptedDnsSd>();
        backend = owned.get();
        discovery = std::make_unique<OrvoDNSServiceDiscovery>(std::move(owned));
        discovery->setWaitTimeMs(300);
    }
    ScriptedDnsSd* backend;
    std::unique_ptr<OrvoDNSServiceDiscovery> discovery;
};

TEST(DnsServiceDiscovery, FirstBatchIsListedOnceAndALaterBatchWaitsForTheNextSearch)
{
    Fixture f;
    ScriptedDnsSd::Batch first;
    first.browse = {added("Desk", Backend::kFlagMoreComing), added("Lab", Backend::kFlagMoreComing),
                    added("Desk")};
    ScriptedDnsSd::Batch later;
    later.browse = {added("Late")};
    f.backend->ready = {first, later};
    QSignalSpy finished(f.discovery.get(), &OrvoDNSServiceDiscovery::finishedSearch);
    f.discovery->searchDNSService();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(f.backend->lastDomain.isEmpty()) << "browsing uses the default domains";
    EXPECT_EQ(f.discovery->takeInstanceNames(), (QStringList{QStringLiteral("Desk"), QStringLiteral("Lab")}));
    EXPECT_TRUE(f.discovery->takeInstanceNames().isEmpty());
}

TEST(DnsServiceDiscovery, RemovalsDropNamesAndErrorsAddNothing)
{
    Fixture f;
    ScriptedDnsSd::Batch batch;
    Backend::BrowseReply gone = added("Desk");
    gone.flags = 0;
    Backend::BrowseReply broken = added("Broken");
    broken.error = -65537;
    batch.browse = {added("Desk"), added("Lab"), gone, broken};
    f.backend->ready = {batch};
    f.discovery->searchDNSService();
    EXPECT_EQ(f.discovery->takeInstanceNames(), QStringList{QStringLiteral("Lab")});
}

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
    stopper.join();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(200 + 3 * OrvoDNSServiceDiscovery::kWaitSliceMs));
}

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
    Backend::RecordReply shortA = a;
    shortA.data = QByteArray("\x01\x02\x03", 3);
    Backend::RecordReply noRecord = a;
    noRecord.error = Backend::kErrNoSuchRecord;
    odd.record = {shortA, noRecord};
    f.backend->ready = {odd};
    f.discovery->getIPv4Address(QStringLiteral("kardo-desk.local."));
    EXPECT_TRUE(f.discovery->ipAddress().isEmpty());
}

TEST(DnsServiceDiscovery, FailedStartPrintsAndStillFinishes)
{
    Fixture f;
    f.backend->startError = -65537;
    QSignalSpy finished(f.discovery.get(), &OrvoDNSServiceDiscovery::finishedSearch);
    f.discovery->searchDNSService();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(f.discovery->takeInstanceNames().isEmpty());
}

// The system library as it is here: a browse without a daemon fails at once.
TEST(DnsServiceDiscoverySystem, WithoutADaemonTheSearchFinishesAtOnceWithNothing)
{
    DNSServiceRef probe = nullptr;
    const DNSServiceErrorType err = DNSServiceBrowse(&probe, 0, 0, "_orvo._tcp.", nullptr,
                                                     [](DNSServiceRef, DNSServiceFlags, uint32_t,
                                                        DNSServiceErrorType, const char*, const char*,
                                                        const char*, void*) {},
                                                     nullptr);
    if (err == kDNSServiceErr_NoError) {
        DNSServiceRefDeallocate(probe);
        GTEST_SKIP() << "an avahi-daemon is reachable here";
    }
    OrvoDNSServiceDiscovery discovery;
    QSignalSpy finished(&discovery, &OrvoDNSServiceDiscovery::finishedSearch);
    const auto start = Clock::now();
    discovery.searchDNSService();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(discovery.takeInstanceNames().isEmpty());
    EXPECT_EQ(discovery.resolveService(QStringLiteral("Desk")), err);
}

// Register, browse, resolve and look up through a real daemon.
TEST(DnsServiceDiscoverySystem, FindsAServiceRegisteredWithARealDaemon)
{
    DNSServiceRef reg = nullptr;
    const DNSServiceErrorType err = DNSServiceRegister(&reg, 0, 0, "KestovaTest", "_orvo._tcp.", nullptr,
                                                       nullptr, htons(2121), 0, nullptr, nullptr, nullptr);
    if (err == kDNSServiceErr_Unknown)
        GTEST_SKIP() << "no avahi-daemon is reachable (error " << err << ")";
    ASSERT_EQ(err, kDNSServiceErr_NoError);
    OrvoDNSServiceDiscovery discovery;
    discovery.searchDNSService();
    const QStringList names = discovery.takeInstanceNames();
    DNSServiceRefDeallocate(reg);
    ASSERT_TRUE(names.contains(QStringLiteral("KestovaTest")));
    EXPECT_EQ(discovery.resolveService(QStringLiteral("KestovaTest")), 0);
    EXPECT_FALSE(discovery.hostTarget().isEmpty());
    EXPECT_EQ(discovery.getIPv4Address(discovery.hostTarget()), 0);
    EXPECT_FALSE(discovery.ipAddress().isEmpty());
}

}  // namespace
