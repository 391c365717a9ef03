#pragma once

#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

#include "network/OrvoDnsSdBackend.h"

// Finds network printers announcing "_orvo._tcp.". searchDNSService runs on
// the worker thread the object was moved to; resolving and address look-ups
// are called directly afterwards, never at the same time as a browse.
class OrvoDNSServiceDiscovery : public QThread
{
    Q_OBJECT
public:
    // Without a backend the system's DNS-SD library is used.
    explicit OrvoDNSServiceDiscovery(std::unique_ptr<OrvoDnsSdBackend> backend = nullptr);
    ~OrvoDNSServiceDiscovery() override;

    QStringList takeInstanceNames();
    // DNS-SD error code of the call; -1 for an empty name.
    int resolveService(const QString& instance);
    QString hostTarget() const;
    int getIPv4Address(const QString& host);
    QString ipAddress() const;

    // Ends the wait in progress within one slice; thread-safe.
    void stopWaiting();
    // A flag of the owner that, while set, ends every wait like stopWaiting.
    // Never reset here; it must outlive this object.
    void setStopFlag(const std::atomic<bool>* flag) { m_ownerStop = flag; }
    // The longest single wait for replies (10 s by default).
    void setWaitTimeMs(int ms);

    // The DNS-SD error of the last browse start; 0 when it started.
    int32_t lastBrowseError() const { return m_lastBrowseError; }

    static constexpr int kWaitSliceMs = 100;
    // Interrupted waits a browse may repeat.
    static constexpr int kBrowseWaits = 6;
    // Replies that follow each other closer than this are one batch: the
    // system library never marks more replies as coming, and hands each
    // announcement over on a wake-up of its own.
    static constexpr int kBatchQuietMs = 500;

public Q_SLOTS:
    void searchDNSService();

Q_SIGNALS:
    void finishedSearch();

private:
    // What ends a wait besides its time: the first complete reply (resolve,
    // address), or a batch of replies followed by a quiet socket (browse).
    enum class Awaited { FirstReply, Batch };

    // Processes what the library delivers until the awaited replies have
    // arrived, the wait time is up, a stop, or an error; an interrupted wait
    // is repeated at most maxInterruptions times (0: without a limit).
    void waitForReplies(Awaited awaited, int maxInterruptions);
    void noteReply(uint32_t flags);
    bool stopped() const;
    void printHeaderOnce(bool addressRows);

    std::unique_ptr<OrvoDnsSdBackend> m_backend;
    QStringList m_instanceNames;
    QString m_hostTarget;
    QString m_ipAddress;
    std::atomic<bool> m_stop{false};
    const std::atomic<bool>* m_ownerStop = nullptr;
    std::atomic<int> m_waitTimeMs{10000};
    bool m_headerPrinted = false;
    int32_t m_lastBrowseError = 0;
    // Replies of the operation in progress, and whether the last said more come.
    int m_replies = 0;
    bool m_moreComing = false;
};
