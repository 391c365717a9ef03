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

    static constexpr int kWaitSliceMs = 100;
    static constexpr int kBrowseWaits = 6;

public Q_SLOTS:
    void searchDNSService();

Q_SIGNALS:
    void finishedSearch();

private:
    void waitForReplies(int maxWaits);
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
};
