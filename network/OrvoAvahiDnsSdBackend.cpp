/*
 * Runs DNS-SD browse, resolve and record queries through the dns_sd C API and turns its callbacks
 * into reply structs for C++ handlers. Each start releases the operation before it, stores the
 * caller's handler and passes `this` as the context. The caller then waits on socket() and calls
 * process(), inside which the library calls the matching free function here, and that one calls
 * the stored handler. One reference, m_ref, is shared by the three kinds of operation, so only one
 * can be open at a time.
 */
#include "network/OrvoAvahiDnsSdBackend.h"

#include <dns_sd.h>

#include <QtEndian>

namespace {

void DNSSD_API onBrowse(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                        DNSServiceErrorType error, const char* name, const char* type,
                        const char* domain, void* context)
{
    auto* self = static_cast<OrvoAvahiDnsSdBackend*>(context);
    if (!self->m_browse)
        return;
    OrvoDnsSdBackend::BrowseReply reply;
    reply.flags = flags;
    reply.interfaceIndex = interfaceIndex;
    reply.error = error;
    reply.name = name;
    reply.type = type;
    reply.domain = domain;
    self->m_browse(reply);
}

void DNSSD_API onResolve(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                         DNSServiceErrorType error, const char* fullName, const char* hostTarget,
                         uint16_t port, uint16_t txtLen, const unsigned char* txt, void* context)
{
    auto* self = static_cast<OrvoAvahiDnsSdBackend*>(context);
    if (!self->m_resolve)
        return;
    OrvoDnsSdBackend::ResolveReply reply;
    reply.flags = flags;
    reply.interfaceIndex = interfaceIndex;
    reply.error = error;
    reply.fullName = fullName;
    reply.hostTarget = hostTarget;
    // The API delivers the port in network byte order: the bytes 02 77 mean 631, but a
    // little-endian host would read them as 30466.
    reply.port = qFromBigEndian(port);
    // Copied with its length, since TXT data is binary and the library's buffer is valid only
    // during the callback. A null pointer gives an empty array whatever txtLen says.
    reply.txt = QByteArray(reinterpret_cast<const char*>(txt), txt ? txtLen : 0);
    self->m_resolve(reply);
}

void DNSSD_API onRecord(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
                        DNSServiceErrorType error, const char* fullName, uint16_t type, uint16_t,
                        uint16_t length, const void* data, uint32_t ttl, void* context)
{
    auto* self = static_cast<OrvoAvahiDnsSdBackend*>(context);
    if (!self->m_record)
        return;
    OrvoDnsSdBackend::RecordReply reply;
    reply.flags = flags;
    reply.interfaceIndex = interfaceIndex;
    reply.error = error;
    reply.fullName = fullName;
    reply.type = type;
    reply.data = QByteArray(static_cast<const char*>(data), data ? length : 0);
    reply.ttl = ttl;
    self->m_record(reply);
}

}  // namespace

OrvoAvahiDnsSdBackend::OrvoAvahiDnsSdBackend()
{
    // The compatibility layer otherwise warns on every first call.
    qputenv("AVAHI_COMPAT_NOWARN", "1");
}

OrvoAvahiDnsSdBackend::~OrvoAvahiDnsSdBackend()
{
    release();
}

int32_t OrvoAvahiDnsSdBackend::browse(const QByteArray& type, const QByteArray& domain, BrowseHandler handler)
{
    // m_ref holds a single reference; starting over an open one would leak it together with its
    // socket.
    release();
    m_browse = std::move(handler);
    // An empty domain goes in as null, which lets the library pick its default domains.
    const DNSServiceErrorType err = DNSServiceBrowse(&m_ref, 0, kDNSServiceInterfaceIndexAny, type.constData(),
                            domain.isEmpty() ? nullptr : domain.constData(), &onBrowse, this);
    return settle(err);
}

int32_t OrvoAvahiDnsSdBackend::resolve(const QByteArray& name, const QByteArray& type,
                                       const QByteArray& domain, ResolveHandler handler)
{
    release();
    m_resolve = std::move(handler);
    const DNSServiceErrorType err = DNSServiceResolve(&m_ref, 0, kDNSServiceInterfaceIndexAny, name.constData(), type.constData(),
                             domain.constData(), &onResolve, this);
    return settle(err);
}

int32_t OrvoAvahiDnsSdBackend::queryRecord(const QByteArray& fullName, uint16_t type, RecordHandler handler)
{
    release();
    m_record = std::move(handler);
    const DNSServiceErrorType err = DNSServiceQueryRecord(&m_ref, 0, kDNSServiceInterfaceIndexAny, fullName.constData(), type,
                                 kDNSServiceClass_IN, &onRecord, this);
    return settle(err);
}

// Keeps the rule that socket(), process() and release() rely on: m_ref is non-null only after a
// successful start.
int32_t OrvoAvahiDnsSdBackend::settle(int32_t err)
{
    if (err != kDNSServiceErr_NoError)
        m_ref = nullptr;  // a failed start leaves no reference to release
    return err;
}

int OrvoAvahiDnsSdBackend::socket() const
{
    return m_ref ? DNSServiceRefSockFD(m_ref) : -1;
}

// The library call blocks when nothing has arrived, so poll socket() for input first.
int32_t OrvoAvahiDnsSdBackend::process()
{
    return m_ref ? DNSServiceProcessResult(m_ref) : kDNSServiceErr_BadReference;
}

void OrvoAvahiDnsSdBackend::release()
{
    if (m_ref) {
        // This also closes the descriptor that socket() returned, so it must not be polled
        // afterwards. Clearing m_ref makes a repeated release harmless.
        DNSServiceRefDeallocate(m_ref);
        m_ref = nullptr;
    }
}
