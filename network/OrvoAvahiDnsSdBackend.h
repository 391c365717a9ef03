#pragma once

#include "network/OrvoDnsSdBackend.h"

struct _DNSServiceRef_t;

// DNS-SD through Avahi's compatibility library. Without a running daemon
// every start fails at once.
class OrvoAvahiDnsSdBackend : public OrvoDnsSdBackend
{
public:
    OrvoAvahiDnsSdBackend();
    ~OrvoAvahiDnsSdBackend() override;

    int32_t browse(const QByteArray& type, const QByteArray& domain, BrowseHandler handler) override;
    int32_t resolve(const QByteArray& name, const QByteArray& type, const QByteArray& domain,
                    ResolveHandler handler) override;
    int32_t queryRecord(const QByteArray& fullName, uint16_t type, RecordHandler handler) override;
    int socket() const override;
    int32_t process() override;
    void release() override;

    // Reply trampolines of the C library; public for its callback table only.
    BrowseHandler m_browse;
    ResolveHandler m_resolve;
    RecordHandler m_record;

private:
    int32_t settle(int32_t err);

    _DNSServiceRef_t* m_ref = nullptr;
};
