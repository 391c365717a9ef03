/*
 * Runs greeting checks on a thread pool and reports those of the current round. probe hands its
 * job the round object, the job reads the greeting, and deliver, back on this object's thread,
 * emits the result. newRound retires the old round object, which lives on until its last job lets
 * go of it.
 */
#include "network/OrvoReachabilityProbe.h"

#include <QMetaObject>

OrvoReachabilityProbe::OrvoReachabilityProbe(QObject* parent)
    : QObject(parent), m_current(std::make_shared<Round>())
{
    m_pool.setMaxThreadCount(kMaxParallel);
    // Probe threads mostly sleep in poll; keep a few around between rounds.
    m_pool.setExpiryTimeout(30000);
}

OrvoReachabilityProbe::~OrvoReachabilityProbe()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Ends running reads early. Queued jobs are then removed and running ones waited for,
        // because they use this object.
        m_current->stale.store(true);
    }
    m_pool.clear();
    m_pool.waitForDone();
}

quint64 OrvoReachabilityProbe::newRound()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current->stale.store(true);
    auto next = std::make_shared<Round>();
    next->id = m_current->id + 1;
    m_current = next;
    m_round.store(next->id);
    return next->id;
}

quint64 OrvoReachabilityProbe::probe(const QString& ip)
{
    std::shared_ptr<Round> round;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        round = m_current;
    }
    // Read now, so a later change of port or timeout does not affect jobs already queued.
    const int port = m_port.load();
    const int timeoutMs = m_stepTimeoutMs.load();
    m_pending.fetch_add(1);
    m_pool.start([this, round, ip, port, timeoutMs] {
        OrvoPrinterGreeting::Result result;
        // A job whose round ended while it was queued skips the network, but still posts an empty
        // result so that deliver can count it off.
        if (!round->stale.load())
            result = OrvoPrinterGreeting::read(ip, port, &round->stale, timeoutMs);
        const quint64 id = round->id;
        // Delivered on the probe's thread; dropped with the object if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, id, ip, result] { deliver(id, ip, result); }, Qt::QueuedConnection);
    });
    return round->id;
}

void OrvoReachabilityProbe::deliver(quint64 round, const QString& ip,
                                    const OrvoPrinterGreeting::Result& result)
{
    // Counted before the round check, so dropped answers lower the count too.
    m_pending.fetch_sub(1);
    // Catches answers already posted when the round changed: one asked in round 3 and delivered in
    // round 4 is dropped.
    if (round != m_round.load())
        return;
    Q_EMIT probed(round, ip, result.reachable, result.identification);
}
