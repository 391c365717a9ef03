#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

// The DNS-SD client calls discovery needs, one operation at a time: start a
// browse, resolve or address query, wait on its socket, let it process what
// arrived (which runs the handler), release it.
class OrvoDnsSdBackend
{
public:
    static constexpr uint32_t kFlagMoreComing = 0x1;
    static constexpr uint32_t kFlagAdd = 0x2;
    static constexpr int32_t kNoError = 0;
    static constexpr int32_t kErrNoSuchRecord = -65554;
    static constexpr uint16_t kTypeA = 1;

    struct BrowseReply
    {
        uint32_t flags = 0;
        uint32_t interfaceIndex = 0;
        int32_t error = kNoError;
        QByteArray name;
        QByteArray type;
        QByteArray domain;
    };
    struct ResolveReply
    {
        uint32_t flags = 0;
        uint32_t interfaceIndex = 0;
        int32_t error = kNoError;
        QByteArray fullName;
        QByteArray hostTarget;
        uint16_t port = 0;  // host order
        QByteArray txt;
    };
    struct RecordReply
    {
        uint32_t flags = 0;
        uint32_t interfaceIndex = 0;
        int32_t error = kNoError;
        QByteArray fullName;
        uint16_t type = 0;
        QByteArray data;
        uint32_t ttl = 0;
    };
    using BrowseHandler = std::function<void(const BrowseReply&)>;
    using ResolveHandler = std::function<void(const ResolveReply&)>;
    using RecordHandler = std::function<void(const RecordReply&)>;

    virtual ~OrvoDnsSdBackend() = default;

    // Each returns the library's error code; 0 starts the operation.
    virtual int32_t browse(const QByteArray& type, const QByteArray& domain, BrowseHandler handler) = 0;
    virtual int32_t resolve(const QByteArray& name, const QByteArray& type, const QByteArray& domain,
                            ResolveHandler handler) = 0;
    virtual int32_t queryRecord(const QByteArray& fullName, uint16_t type, RecordHandler handler) = 0;
    // Socket of the operation in progress, -1 without one.
    virtual int socket() const = 0;
    virtual int32_t process() = 0;
    virtual void release() = 0;
};
