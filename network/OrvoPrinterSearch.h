#pragma once

#include "network/OrvoFoundPrinter.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>

class OrvoDNSServiceDiscovery;
class OrvoDnsSdBackend;

// One printer search off the GUI thread: browse, then per found service
// resolve, look up the address and read the printer's greeting. Lives on the
// thread it is moved to; stop() ends every wait within a slice.
class OrvoPrinterSearch : public QObject
{
    Q_OBJECT
public:
    // Without a backend the system's DNS-SD library is used.
    explicit OrvoPrinterSearch(std::unique_ptr<OrvoDnsSdBackend> backend = nullptr);
    ~OrvoPrinterSearch() override;

    // Thread-safe.
    void stop();
    void setPort(int port) { m_port.store(port); }
    void setWaitTimeMs(int ms);

    static void registerMetaTypes();

public Q_SLOTS:
    void searchDNSService();

Q_SIGNALS:
    void finishedSearch(const QList<OrvoFoundPrinter>& printers);
    // What the user must hear of, in the job panel's message shape (type 1
    // warning): a search that could not search at all, before finishedSearch.
    void SendToMessage(int type, const QString& title, const QString& text);

private:
    // Nothing for a service that resolves to no host or whose look-up a stop cut short.
    std::optional<OrvoFoundPrinter> lookUp(const QString& service);

    std::unique_ptr<OrvoDNSServiceDiscovery> m_discovery;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_port{21};
};
