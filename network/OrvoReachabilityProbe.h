#pragma once

#include "network/OrvoPrinterGreeting.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <mutex>

// Checks printers in parallel off the calling thread: connect to the FTP
// port and read the greeting, each step bounded. Results come back as
// `probed` on the probe's own thread, tagged with the round they were asked
// in; answers of an earlier round are dropped, and its probes stop early.
class OrvoReachabilityProbe : public QObject
{
    Q_OBJECT
public:
    explicit OrvoReachabilityProbe(QObject* parent = nullptr);
    ~OrvoReachabilityProbe() override;  // stops running probes and waits for them

    // Starts a new round; probes of earlier rounds no longer report.
    quint64 newRound();
    quint64 currentRound() const { return m_round.load(); }

    // Thread-safe. Probes ip in the current round and returns that round.
    quint64 probe(const QString& ip);

    void setPort(int port) { m_port.store(port); }
    int port() const { return m_port.load(); }
    void setStepTimeoutMs(int ms) { m_stepTimeoutMs.store(ms); }

    // Printers checked at the same time; the rest wait for a free slot.
    static constexpr int kMaxParallel = 32;

    // Probes that have not reported or been dropped yet.
    int pending() const { return m_pending.load(); }

Q_SIGNALS:
    void probed(quint64 round, const QString& ip, bool reachable, const QString& identification);

private:
    void deliver(quint64 round, const QString& ip, const OrvoPrinterGreeting::Result& result);

    // Shared with running probes: set when their round is over.
    struct Round
    {
        quint64 id = 0;
        std::atomic<bool> stale{false};
    };

    mutable std::mutex m_mutex;
    std::shared_ptr<Round> m_current;  // guarded by m_mutex
    std::atomic<quint64> m_round{0};
    std::atomic<int> m_port{OrvoPrinterGreeting::kDefaultPort};
    std::atomic<int> m_stepTimeoutMs{OrvoPrinterGreeting::kStepTimeoutMs};
    std::atomic<int> m_pending{0};
    QThreadPool m_pool;
};
