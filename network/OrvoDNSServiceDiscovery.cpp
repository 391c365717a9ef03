/*
 * Finds printers by DNS-SD in blocking steps: searchDNSService() collects instance names,
 * resolveService() turns a name into a host, and getIPv4Address() turns a host into an address.
 * Each step starts a backend operation with a handler, lets waitForReplies() drive it and releases
 * it. The handlers run inside the backend's process() call; they store results in members and
 * print a row for each reply. noteReply() links the two sides by counting replies for the wait
 * loop.
 */
#include "network/OrvoDNSServiceDiscovery.h"

#include "network/OrvoAvahiDnsSdBackend.h"
#include "network/OrvoNetworkLog.h"

#include <QTime>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

const QByteArray kServiceType = QByteArrayLiteral("_orvo._tcp.");
const QByteArray kResolveDomain = QByteArrayLiteral("local");
// A started browse that gives no socket to wait on has no usable reference.
constexpr int32_t kErrNoReference = -65541;  // kDNSServiceErr_BadReference

void printTimestamp()
{
    const QTime now = QTime::currentTime();
    std::printf("%2d:%02d:%02d.%03d  ", now.hour(), now.minute(), now.second(), now.msec());
}

// While the library announces more replies the output stays buffered; the last one of a burst
// flushes it.
void flushUnlessMoreComing(uint32_t flags)
{
    if (!(flags & OrvoDnsSdBackend::kFlagMoreComing))
        std::fflush(stdout);
}

// TXT strings after a blank each, shell-special characters escaped.
void printTxt(const QByteArray& txt)
{
    int i = 0;
    while (i < txt.size()) {
        // Each string starts with a length byte. Read as signed, a length of 200 would come out
        // negative.
        const int len = static_cast<unsigned char>(txt[i]);
        // With 5 bytes in all, a first length of 4 just fits (0 + 1 + 4 = 5), while 5 would reach
        // past the end.
        if (i + 1 + len > txt.size()) {
            std::printf(" << invalid data >>");
            return;
        }
        std::printf(" ");
        for (int k = i + 1; k <= i + len; ++k) {
            const char c = txt[k];
            if (std::strchr("\\\"'` $&|;<>()*?[]{}~#!", c))
                std::printf("\\");
            std::printf("%c", c);
        }
        // Steps over the length byte too, so an empty string still moves the loop forward.
        i += 1 + len;
    }
}

}  // namespace

// A null backend selects the Avahi one; passing another replaces the library altogether.
OrvoDNSServiceDiscovery::OrvoDNSServiceDiscovery(std::unique_ptr<OrvoDnsSdBackend> backend)
    : m_backend(backend ? std::move(backend) : std::make_unique<OrvoAvahiDnsSdBackend>())
{
}

OrvoDNSServiceDiscovery::~OrvoDNSServiceDiscovery()
{
    stopWaiting();
    m_backend->release();
}

// Ends a wait that is already running. waitForReplies() clears m_stop on entry, so a stop set
// earlier does not carry over to the next wait; the owner's flag is not cleared there.
void OrvoDNSServiceDiscovery::stopWaiting()
{
    m_stop.store(true);
}

bool OrvoDNSServiceDiscovery::stopped() const
{
    return m_stop.load() || (m_ownerStop && m_ownerStop->load());
}

// Read once when a wait begins, so a change takes effect with the next one.
void OrvoDNSServiceDiscovery::setWaitTimeMs(int ms)
{
    m_waitTimeMs.store(ms);
}

QStringList OrvoDNSServiceDiscovery::takeInstanceNames()
{
    QStringList names;
    // The swap empties the member. Searches do not clear it themselves, so names add up over
    // several searches until they are taken here.
    names.swap(m_instanceNames);
    qCDebug(lcNetwork) << "tmp = " << names.size();
    return names;
}

QString OrvoDNSServiceDiscovery::hostTarget() const { return m_hostTarget; }
QString OrvoDNSServiceDiscovery::ipAddress() const { return m_ipAddress; }

void OrvoDNSServiceDiscovery::printHeaderOnce(bool addressRows)
{
    if (m_headerPrinted)
        return;
    m_headerPrinted = true;
    if (addressRows)
        std::printf("Timestamp     A/R Flags if %-25s %-44s %s\n", "Hostname", "Address", "TTL");
    else
        std::printf("Timestamp     A/R Flags if %-25s %-25s %s\n", "Domain", "Service Type", "Instance Name");
}

// Each handler calls this first, even for an error reply, since an error also answers the wait.
void OrvoDNSServiceDiscovery::noteReply(uint32_t flags)
{
    ++m_replies;
    m_moreComing = flags & OrvoDnsSdBackend::kFlagMoreComing;
}

// Polls the backend's socket until the awaited replies are in, the time is up, a stop is set or an
// error occurs. FirstReply ends with the first reply that announces no more; Batch goes on until
// the replies have been quiet for kBatchQuietMs. maxInterruptions of 0 or less means no limit.
void OrvoDNSServiceDiscovery::waitForReplies(Awaited awaited, int maxInterruptions)
{
    using Clock = std::chrono::steady_clock;
    m_stop.store(false);
    m_replies = 0;
    m_moreComing = false;
    const int fd = m_backend->socket();
    if (fd < 0)
        return;
    // One wait of up to the wait time, in slices so a stop ends it soon. A
    // wake-up may bring only the library's own traffic: the wait goes on
    // until the replies it waits for are in.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_waitTimeMs.load());
    Clock::time_point lastReply;
    int interruptions = 0;
    while (!stopped()) {
        Clock::time_point until = deadline;
        // Once a batch seems complete the deadline moves closer. With a deadline at 5000 ms, a
        // last reply at 1200 ms and a quiet time of 300 ms, the wait ends at 1500 ms. lastReply is
        // set by then because m_replies is above 0.
        if (awaited == Awaited::Batch && m_replies > 0 && !m_moreComing)
            until = std::min(deadline, lastReply + std::chrono::milliseconds(kBatchQuietMs));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return;  // time-out, or a batch followed by silence
        pollfd pfd = {fd, POLLIN, 0};
        // A slice is at most kWaitSliceMs long, which bounds how late a stop is noticed.
        const int rv = poll(&pfd, 1, static_cast<int>(std::min<long long>(left, kWaitSliceMs)));
        if (rv < 0) {
            // Saved at once, because printf may change errno.
            const int err = errno;
            std::printf("select() returned %d errno %d %s\n", rv, err, std::strerror(err));
            // With a limit of 3, two interruptions are retried and the third ends the wait.
            if (err == EINTR && (maxInterruptions <= 0 || ++interruptions < maxInterruptions))
                continue;
            return;
        }
        if (rv == 0)
            continue;
        // Handlers run within process(), so an unchanged count means that the wake-up brought no
        // reply.
        const int before = m_replies;
        const int32_t err = m_backend->process();
        if (err != OrvoDnsSdBackend::kNoError) {
            std::fprintf(stderr, "DNSServiceProcessResult returned %d\n", err);
            return;
        }
        if (m_replies == before)
            continue;
        lastReply = Clock::now();
        if (awaited == Awaited::FirstReply && !m_moreComing)
            return;
    }
}

void OrvoDNSServiceDiscovery::searchDNSService()
{
    auto onReply = [this](const OrvoDnsSdBackend::BrowseReply& reply) {
        noteReply(reply.flags);
        const bool add = reply.flags & OrvoDnsSdBackend::kFlagAdd;
        const QString name = QString::fromUtf8(reply.name);
        qCDebug(lcNetwork) << "===" << name << reply.type << reply.domain;
        qCDebug(lcNetwork) << "strOp = " << (add ? "Add" : "Rmv");
        printHeaderOnce(false);
        printTimestamp();
        // An error reply carries no usable instance, so it leaves the name list alone.
        if (reply.error != OrvoDnsSdBackend::kNoError) {
            std::printf("Error code %d\n", reply.error);
            return;
        }
        // The same instance can be reported once per interface but is listed once.
        if (add && !m_instanceNames.contains(name))
            m_instanceNames.append(name);
        else if (!add)
            m_instanceNames.removeAll(name);
        std::printf("%s%6X%3d %-25s %-25s %s\n", add ? "Add" : "Rmv", reply.flags, reply.interfaceIndex,
                    reply.domain.constData(), reply.type.constData(), reply.name.constData());
        flushUnlessMoreComing(reply.flags);
    };
    int32_t err = m_backend->browse(kServiceType, QByteArray(), onReply);
    // Turns a start without a socket into an error, so that m_lastBrowseError does not report it
    // as a successful search.
    if (err == OrvoDnsSdBackend::kNoError && m_backend->socket() < 0)
        err = kErrNoReference;
    m_lastBrowseError = err;
    if (err != OrvoDnsSdBackend::kNoError)
        std::fprintf(stderr, "DNSService call failed %ld\n", static_cast<long>(err));
    else
        waitForReplies(Awaited::Batch, kBrowseWaits);
    // Released before the signal, so a receiver can start the next step on the same backend. The
    // signal is sent after a failed start too.
    m_backend->release();
    Q_EMIT finishedSearch();
}

// Returns -1 for an empty name, otherwise the error of the start. A time-out or an error reply
// still returns kNoError, so success shows only in a non-empty hostTarget().
int OrvoDNSServiceDiscovery::resolveService(const QString& instance)
{
    if (instance.isEmpty())
        return -1;
    // A resolve that gets no answer must not hand out the previous printer.
    m_hostTarget.clear();
    // The address belonged to the previous host and has to go with it.
    m_ipAddress.clear();
    auto onReply = [this](const OrvoDnsSdBackend::ResolveReply& reply) {
        noteReply(reply.flags);
        if (reply.error != OrvoDnsSdBackend::kNoError) {
            std::printf("Error code %d\n", reply.error);
            return;
        }
        m_hostTarget = QString::fromUtf8(reply.hostTarget);
        std::printf("%s can be reached at %s:%u (interface %d)", reply.fullName.constData(),
                    reply.hostTarget.constData(), reply.port, reply.interfaceIndex);
        if (reply.flags)
            std::printf(" Flags: %X", reply.flags);
        printTxt(reply.txt);
        std::printf("\n");
        flushUnlessMoreComing(reply.flags);
    };
    const int32_t err = m_backend->resolve(instance.toUtf8(), kServiceType, kResolveDomain, onReply);
    if (err == OrvoDnsSdBackend::kNoError)
        waitForReplies(Awaited::FirstReply, 0);
    m_backend->release();
    qCDebug(lcNetwork) << "hostTarget finished";
    return err;
}

// Expects a host name such as the one hostTarget() gives after a resolve. As there, the result
// only tells whether the query started; without an answer ipAddress() stays empty.
int OrvoDNSServiceDiscovery::getIPv4Address(const QString& host)
{
    if (host.isEmpty())
        return -1;
    m_ipAddress.clear();
    auto onReply = [this](const OrvoDnsSdBackend::RecordReply& reply) {
        noteReply(reply.flags);
        const bool add = reply.flags & OrvoDnsSdBackend::kFlagAdd;
        printHeaderOnce(true);
        printTimestamp();
        QByteArray text;
        // The size test protects the four byte reads below.
        const bool v4 = reply.type == OrvoDnsSdBackend::kTypeA && reply.data.size() == 4;
        if (v4) {
            const auto* b = reinterpret_cast<const unsigned char*>(reply.data.constData());
            text = QByteArray::number(b[0]) + '.' + QByteArray::number(b[1]) + '.' +
                   QByteArray::number(b[2]) + '.' + QByteArray::number(b[3]);
            // An address that comes with an error is printed but not kept.
            if (reply.error == OrvoDnsSdBackend::kNoError) {
                m_ipAddress = QString::fromLatin1(text);
                qCDebug(lcNetwork).noquote() << "[***IP Address: " << m_ipAddress << " ]";
            }
        }
        std::printf("%s%6X%3d %-25s %-44s %d", add ? "Add" : "Rmv", reply.flags, reply.interfaceIndex,
                    reply.fullName.constData(), text.constData(), static_cast<int>(reply.ttl));
        if (reply.error == OrvoDnsSdBackend::kErrNoSuchRecord)
            std::printf("   No Such Record");
        else if (reply.error != OrvoDnsSdBackend::kNoError)
            std::printf("   Error code %d", reply.error);
        std::printf("\n");
        flushUnlessMoreComing(reply.flags);
    };
    const int32_t err = m_backend->queryRecord(host.toUtf8(), OrvoDnsSdBackend::kTypeA, onReply);
    if (err == OrvoDnsSdBackend::kNoError)
        waitForReplies(Awaited::FirstReply, 0);
    m_backend->release();
    return err;
}
