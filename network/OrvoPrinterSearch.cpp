/*
 * Searches for printers over DNS-SD and turns each service name into a record with host, IPv4
 * address and identification. searchDNSService browses first, then passes the names one by one to
 * lookUp, and reports the collected records in a single finishedSearch. The stop flag is shared
 * with the discovery and the greeting reader, and is checked between the steps.
 */
#include "network/OrvoPrinterSearch.h"

#include "network/OrvoDNSServiceDiscovery.h"
#include "network/OrvoDnsSdBackend.h"
#include "network/OrvoNetworkLog.h"
#include "network/OrvoPrinterGreeting.h"

OrvoPrinterSearch::OrvoPrinterSearch(std::unique_ptr<OrvoDnsSdBackend> backend)
    : m_discovery(std::make_unique<OrvoDNSServiceDiscovery>(std::move(backend)))
{
    // Discovery re-arms its own flag at each wait; ours stays set, so a stop
    // that lands between two waits is not lost.
    m_discovery->setStopFlag(&m_stop);
    registerMetaTypes();
}

OrvoPrinterSearch::~OrvoPrinterSearch() = default;

// Queued signals between threads can carry these types only once they are registered. Repeating
// the call does no harm.
void OrvoPrinterSearch::registerMetaTypes()
{
    qRegisterMetaType<OrvoFoundPrinter>("OrvoFoundPrinter");
    qRegisterMetaType<QList<OrvoFoundPrinter>>("QList<OrvoFoundPrinter>");
}

// The flag is set before the wait is ended, so the search already sees it when it wakes. Nothing
// here clears it again: a later search on this object reports an empty list.
void OrvoPrinterSearch::stop()
{
    m_stop.store(true);
    m_discovery->stopWaiting();
}

void OrvoPrinterSearch::setWaitTimeMs(int ms)
{
    m_discovery->setWaitTimeMs(ms);
}

void OrvoPrinterSearch::searchDNSService()
{
    QList<OrvoFoundPrinter> found;
    if (!m_stop.load()) {
        m_discovery->searchDNSService();
        if (m_discovery->lastBrowseError() != OrvoDnsSdBackend::kNoError)
            Q_EMIT SendToMessage(1, tr("Warning"),
                                 tr("Printers on the network cannot be searched: the DNS-SD service "
                                    "(avahi-daemon) does not answer on this computer (error %1).\n"
                                    "Add the printer by its address instead.")
                                     .arg(m_discovery->lastBrowseError()));
        const QStringList names = m_discovery->takeInstanceNames();
        // A stop leaves the remaining names out, but printers found before it are still reported.
        for (int i = 0; i < names.size() && !m_stop.load(); ++i) {
            qCDebug(lcNetwork) << i << ": Auto Search: " << names.at(i);
            if (const std::optional<OrvoFoundPrinter> printer = lookUp(names.at(i)))
                found.append(*printer);
        }
    }
    // Reached on every path, also after a stop or a browse error, so a receiver can rely on it to
    // end its waiting state.
    Q_EMIT finishedSearch(found);
}

std::optional<OrvoFoundPrinter> OrvoPrinterSearch::lookUp(const QString& service)
{
    OrvoFoundPrinter printer;
    printer.service = service;
    if (m_discovery->resolveService(service) != OrvoDnsSdBackend::kNoError)
        return std::nullopt;
    printer.hostTarget = m_discovery->hostTarget();
    if (printer.hostTarget.isEmpty() || m_stop.load())
        return std::nullopt;
    // A failed address look-up does not drop the printer: it is returned with an empty ip and its
    // host name as identification.
    if (m_discovery->getIPv4Address(printer.hostTarget) == OrvoDnsSdBackend::kNoError)
        printer.ip = m_discovery->ipAddress();
    qCDebug(lcNetwork).noquote() << QStringLiteral("hostName = %1  ip = %2").arg(printer.hostTarget, printer.ip);
    // Fallback for a printer without an address. simplified() trims the ends and reduces inner
    // runs of white space to one space.
    printer.identification = printer.hostTarget.simplified();
    if (!printer.ip.isEmpty() && !m_stop.load()) {
        printer.identification =
            OrvoPrinterGreeting::read(printer.ip, m_port.load(), &m_stop).identification.simplified();
        qCDebug(lcNetwork).noquote()
            << QStringLiteral("hostName = %1  ip = %2").arg(printer.identification, printer.ip);
    }
    // A stop may have cut the greeting short, so the record is discarded rather than reported with
    // an incomplete identification.
    if (m_stop.load())
        return std::nullopt;
    return printer;
}
