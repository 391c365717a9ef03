/*
 * Runs FTP sessions with blocking-style calls on non-blocking sockets, optionally under TLS. One
 * control record per client carries commands and replies, and a local transfer gets a data record
 * that points back to it and copies its limits and callbacks. A command is built, sent by sendLine
 * and answered through readresp, which judges the reply by its first digit. A transfer goes
 * through FtpAccess, which opens the data connection, then FtpRead or FtpWrite, then FtpClose,
 * which also reads the server's closing reply. Replies are matched to commands purely by order, so
 * one left unread would answer the next command.
 */
#include "network/FtpClient.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int kReplyBytes = static_cast<int>(sizeof(ftphandle::response));

// Text too long for response is cut and still ends in a NUL. No argument may point into the same
// response, because the formatting would then read what it is overwriting.
void setText(ftphandle* h, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(h->response, sizeof(h->response), fmt, args);
    va_end(args);
}

// The control connection's record carries the error texts of its data records.
ftphandle* textOwner(ftphandle* h)
{
    return (h->dir != 0 && h->ctrl) ? h->ctrl : h;
}

void sysError(ftphandle* h, const char* call)
{
    // Saved first, since printing to stderr may change errno before the text is stored.
    const int err = errno;
    std::fprintf(stderr, "%s: %s\n", call, std::strerror(err));
    setText(textOwner(h), "%s: %s\n", call, std::strerror(err));
}

// Prefers the certificate verdict to the oldest queued OpenSSL error, since it says why the peer
// was refused. The rest of the queue is cleared because SSL_get_error looks at it and would blame
// a later call for an old error.
void tlsError(ftphandle* h, const char* what)
{
    const unsigned long err = ERR_get_error();
    char detail[160] = "unknown error";
    if (err != 0)
        ERR_error_string_n(err, detail, sizeof(detail));
    long verify = X509_V_OK;
    if (h->ssl)
        verify = SSL_get_verify_result(h->ssl);
    if (verify != X509_V_OK)
        setText(textOwner(h), "%s: certificate rejected: %s\n", what,
                X509_verify_cert_error_string(verify));
    else
        setText(textOwner(h), "%s: %s\n", what, detail);
    ERR_clear_error();
}

void ignoreSigpipeOnce()
{
    // OpenSSL writes to its sockets without MSG_NOSIGNAL: a peer that went
    // away must give EPIPE, not end the program.
    static std::once_flag once;
    // The signal setting is process-wide, so it runs once however many clients are created, also
    // from several threads.
    std::call_once(once, [] {
        std::signal(SIGPIPE, SIG_IGN);
        OPENSSL_init_ssl(0, nullptr);
    });
}

// The limits in waitSocket depend on this: on a blocking socket a read or write would sit in the
// kernel, and neither the idle callback nor the deadline would be looked at.
bool setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int newTcpSocket(ftphandle* h)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        sysError(h, "socket");
        return -1;
    }
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0) {
        sysError(h, "setsockopt");
        close(fd);
        return -1;
    }
    return fd;
}

// Linger is switched off, so close returns at once and the kernel goes on delivering what is still
// queued. freeDataRecord overrides this when queued bytes must be discarded.
bool setNoLinger(int fd, ftphandle* h)
{
    struct linger lng = {0, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_LINGER, &lng, sizeof(lng)) != 0) {
        sysError(h, "setsockopt");
        return false;
    }
    return true;
}

// Checks "ddd" followed by a blank, '-' or the line end.
bool hasReplyCode(const char* line)
{
    // Stops at the first non-digit, the NUL included, so a line shorter than three characters is
    // not read past its end.
    for (int i = 0; i < 3; ++i)
        if (line[i] < '0' || line[i] > '9')
            return false;
    // readline has already turned CR LF into a single line feed, so a bare code shows '\n' here,
    // or NUL when the peer closed right after it.
    return line[3] == ' ' || line[3] == '-' || line[3] == '\n' || line[3] == '\0';
}

// Parses the "(h1,h2,h3,h4,p1,p2)" of a PASV reply; every number 0-255,
// port not 0.
bool parsePasv(const char* reply, sockaddr_in* out)
{
    const char* open = std::strchr(reply, '(');
    if (!open)
        return false;
    unsigned v[6];
    const char* p = open + 1;
    for (int i = 0; i < 6; ++i) {
        // strtoul alone would skip blanks and take a sign; asking for a digit first leaves plain
        // decimal numbers.
        if (*p < '0' || *p > '9')
            return false;
        char* end = nullptr;
        const unsigned long n = std::strtoul(p, &end, 10);
        if (end == p || n > 255)
            return false;
        v[i] = static_cast<unsigned>(n);
        p = end;
        if (i < 5) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    // The port comes as high and low byte: "195,80" gives 195 * 256 + 80 = 50000.
    const unsigned port = v[4] * 256 + v[5];
    if (port == 0)
        return false;
    std::memset(out, 0, sizeof(*out));
    out->sin_family = AF_INET;
    const uint32_t addr = (v[0] << 24) | (v[1] << 16) | (v[2] << 8) | v[3];
    out->sin_addr.s_addr = htonl(addr);
    out->sin_port = htons(static_cast<uint16_t>(port));
    return true;
}

// Asks the kernel who is at the other end instead of resolving the name again, which could give
// another address. Fails on an unconnected socket.
bool peerAddress(int fd, sockaddr_in* out)
{
    socklen_t len = sizeof(*out);
    return getpeername(fd, reinterpret_cast<sockaddr*>(out), &len) == 0 && out->sin_family == AF_INET;
}

// Formats "verb arg" into a command line; refuses an argument holding a line
// break or a command that would not fit with its CR LF and NUL.
bool buildCommand(char* out, const char* verb, const char* arg, ftphandle* h)
{
    // A line break would end this command early and make the server read the rest as another one,
    // which would also put replies out of step with commands.
    if (arg && (std::strchr(arg, '\r') || std::strchr(arg, '\n'))) {
        setText(h, "argument refused: it holds a line break\n");
        return false;
    }
    const int n = arg ? std::snprintf(out, FtpClient::kCommandBytes, "%s %s", verb, arg)
                      : std::snprintf(out, FtpClient::kCommandBytes, "%s", verb);
    // snprintf reports the length it wanted, so a cut command is caught here too. The longest
    // accepted n is kCommandBytes - 3.
    if (n < 0 || n + 3 > FtpClient::kCommandBytes) {
        setText(h, "argument refused: the command is too long\n");
        return false;
    }
    return true;
}

// Setting fd to -1 makes a second call harmless and is how sendLine and Quit recognise a closed
// control connection.
void closeSocket(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// SSL_set_fd leaves the descriptor with its owner, so freeing the TLS object does not close the
// socket; closeSocket must still follow.
void freeTls(ftphandle* h)
{
    if (h->ssl) {
        SSL_free(h->ssl);
        h->ssl = nullptr;
    }
}

// Returns -1 for pipes, terminals and devices, whose length is not known beforehand; FtpXfer then
// skips its check of the byte count.
int64_t fileSize(FILE* f)
{
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size;
}


int64_t steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Waits until the socket is readable (writable) for at most the idle time,
// asking the idle callback after each time-out; without one it blocks, unless
// the idle limit bounds the wait.
int waitSocket(ftphandle* ctl, bool forWrite)
{
    // Returns 1 when the socket can be tried again and 0, with the text set, when waiting must
    // stop. The idle limit counts from start and so begins anew with each call, while deadlineMs
    // is a fixed moment shared by all waits of the record.
    const bool haveIdle = ctl->idlecb != nullptr;
    const int idleMs = ctl->idleSec * 1000 + ctl->idleUsec / 1000;
    const auto start = std::chrono::steady_clock::now();
    pollfd pfd = {ctl->handle, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    for (;;) {
        // The shortest limit wins; -1 lets poll wait without end. With an idle time of 1000 ms and
        // an idle limit of 2500 ms the polls last 1000, 1000 and 500 ms, and the callback is asked
        // after the first two.
        int timeout = haveIdle ? idleMs : -1;
        if (ctl->idleLimitMs > 0) {
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start).count();
            const int left = static_cast<int>(std::max<int64_t>(0, ctl->idleLimitMs - waited));
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        if (ctl->deadlineMs > 0) {
            const int64_t left = ctl->deadlineMs - steadyNowMs();
            if (left <= 0) {
                setText(textOwner(ctl), "timed out: the time limit has passed\n");
                return 0;
            }
            timeout = timeout < 0 ? static_cast<int>(left)
                                  : static_cast<int>(std::min<int64_t>(timeout, left));
        }
        const int rv = poll(&pfd, 1, timeout);
        // poll also reports errors and hang-ups this way; the caller's next read, write or
        // SO_ERROR query then brings out the cause.
        if (rv > 0)
            return 1;
        if (rv < 0) {
            if (errno == EINTR)
                continue;
            setText(textOwner(ctl), "%s\n", std::strerror(errno));
            return 0;
        }
        // Tested before the callback, so a callback that wants to go on cannot stretch the wait
        // past the limit.
        if (ctl->idleLimitMs > 0 &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ctl->idleLimitMs)) {
            setText(textOwner(ctl), "timed out: the server sent nothing for %d ms\n", ctl->idleLimitMs);
            return 0;
        }
        if (haveIdle && !ctl->idlecb(ctl->cbarg)) {
            setText(textOwner(ctl), "wait aborted\n");
            return 0;
        }
    }
}

// After a TLS call returned rc: waits for what it needs; 0 when it cannot go on.
int tlsRetry(ftphandle* h, int rc)
{
    // TLS may need to read in order to write and the reverse, so the direction comes from
    // SSL_get_error and not from the caller's operation. Other errors return 0 without a text,
    // which is left to the caller.
    switch (SSL_get_error(h->ssl, rc)) {
    case SSL_ERROR_WANT_READ:
        return waitSocket(h, false);
    case SSL_ERROR_WANT_WRITE:
        return waitSocket(h, true);
    default:
        return 0;
    }
}

// Receives once; -1 on error or a refused wait, 0 at the end.
int recvSome(ftphandle* h, char* buf, int len)
{
    for (;;) {
        if (h->ssl) {
            const int n = SSL_read(h->ssl, buf, len);
            if (n > 0)
                return n;
            const int err = SSL_get_error(h->ssl, n);
            // The peer's close_notify, the orderly end of a TLS stream. It gives the same 0 that
            // recv returns when a plain connection ends.
            if (err == SSL_ERROR_ZERO_RETURN)
                return 0;
            if (err == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && errno == 0)
                return 0;  // closed without close_notify
            if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) {
                tlsError(h, "read");
                return -1;
            }
            if (!tlsRetry(h, n))
                return -1;
            continue;
        }
        const ssize_t n = recv(h->handle, buf, static_cast<size_t>(len), 0);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            sysError(h, "read");
            return -1;
        }
        if (!waitSocket(h, false))
            return -1;
    }
}

// Returns len when everything went out, a smaller positive count when sending stopped midway, and
// -1 when it failed before the first byte. Callers therefore compare the result with len and not
// with zero.
int sendAll(ftphandle* h, const char* buf, int len)
{
    int done = 0;
    while (done < len) {
        if (h->ssl) {
            // After a WANT result OpenSSL expects the same buffer and length again; done has not
            // moved then, so the loop repeats the call unchanged.
            const int n = SSL_write(h->ssl, buf + done, len - done);
            if (n > 0) {
                done += n;
                continue;
            }
            errno = 0;
            if (!tlsRetry(h, n)) {
                if (SSL_get_error(h->ssl, n) != SSL_ERROR_WANT_READ &&
                    SSL_get_error(h->ssl, n) != SSL_ERROR_WANT_WRITE)
                    tlsError(h, "write");
                return done > 0 ? done : -1;
            }
            continue;
        }
        const ssize_t n = send(h->handle, buf + done, static_cast<size_t>(len - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            sysError(h, "write");
            return done > 0 ? done : -1;
        }
        if (!waitSocket(h, true)) {
            // Remembers that the peer stopped taking data, so freeDataRecord can reset the
            // connection instead of leaving unsent bytes to the kernel.
            h->stalled = true;
            return done > 0 ? done : -1;
        }
    }
    return done;
}

// h is the record to encrypt, and ctl lends its context and host name; for the control connection
// both are the same record. On failure h->ssl is null again, so later steps do not take the socket
// for an encrypted one.
bool tlsHandshake(ftphandle* h, ftphandle* ctl)
{
    h->ssl = SSL_new(ctl->ctx);
    if (!h->ssl) {
        tlsError(h, "TLS");
        return false;
    }
    // The certificate must name the host we connected to, as a name or an IP.
    X509_VERIFY_PARAM* param = SSL_get0_param(h->ssl);
    // A wildcard has to stand for a whole label: "*" can match, a label such as "f*" cannot.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    in_addr probe;
    // A literal IP is compared with the certificate's address entries and sends no server name,
    // since SNI carries host names only.
    if (inet_pton(AF_INET, ctl->host, &probe) == 1)
        X509_VERIFY_PARAM_set1_ip_asc(param, ctl->host);
    else {
        X509_VERIFY_PARAM_set1_host(param, ctl->host, 0);
        SSL_set_tlsext_host_name(h->ssl, ctl->host);
    }
    SSL_set_fd(h->ssl, h->handle);
    for (;;) {
        const int rc = SSL_connect(h->ssl);
        if (rc == 1)
            return true;
        const int err = SSL_get_error(h->ssl, rc);
        if ((err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) || !tlsRetry(h, rc)) {
            if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE)
                tlsError(h, "TLS handshake");
            freeTls(h);
            return false;
        }
    }
}

bool connectNonBlocking(ftphandle* h, const sockaddr_in& addr)
{
    if (!setNonBlocking(h->handle)) {
        sysError(h, "connect");
        return false;
    }
    if (connect(h->handle, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0)
        return true;
    if (errno != EINPROGRESS) {
        sysError(h, "connect");
        return false;
    }
    if (!waitSocket(h, true))
        return false;
    int err = 0;
    socklen_t len = sizeof(err);
    // Writable only means that the attempt has ended. SO_ERROR tells how, and its value is copied
    // to errno because sysError reads it from there.
    if (getsockopt(h->handle, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        errno = err;
        sysError(h, "connect");
        return false;
    }
    return true;
}

// Resolves "host[:port]" to an IPv4 address; false with the reply text set.
bool resolveHost(ftphandle* ctl, const char* host, sockaddr_in* out)
{
    char name[256];
    std::snprintf(name, sizeof(name), "%s", host);
    const char* service = "ftp";
    if (char* colon = std::strchr(name, ':')) {
        *colon = '\0';
        // A port after the colon replaces the service name: "host:2121" is looked up as "host"
        // with service "2121".
        service = colon + 1;
    }
    // Kept without the port, because tlsHandshake checks the certificates of both the control and
    // the data connections against this name.
    std::snprintf(ctl->host, sizeof(ctl->host), "%s", name);
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    if (service[0] >= '0' && service[0] <= '9')
        hints.ai_flags |= AI_NUMERICSERV;
    addrinfo* result = nullptr;
    const int rc = getaddrinfo(name, service, &hints, &result);
    if (rc != 0 || !result) {
        const char* call = rc == EAI_SERVICE ? "getservbyname" : "gethostbyname";
        std::fprintf(stderr, "%s: %s\n", call, gai_strerror(rc));
        setText(ctl, "%s: %s\n", call, gai_strerror(rc));
        return false;
    }
    std::memcpy(out, result->ai_addr, sizeof(*out));
    freeaddrinfo(result);
    return true;
}

// The new record owns fd from here on, so error paths must release it with freeDataRecord and not
// close the descriptor themselves. Limits and callbacks are copied: changing them on the client
// does not reach a transfer already open.
ftphandle* newDataRecord(ftphandle* ctl, int fd, int dir, FtpClient::transfermode mode)
{
    auto* data = new ftphandle();
    data->handle = fd;
    data->dir = dir;
    data->ctrl = ctl;
    data->idleSec = ctl->idleSec;
    data->idleUsec = ctl->idleUsec;
    data->cbarg = ctl->cbarg;
    data->cbbytes = ctl->cbbytes;
    data->idleLimitMs = ctl->idleLimitMs;
    data->deadlineMs = ctl->deadlineMs;
    // A threshold of zero leaves the transfer callback out, and an idle time of zero the idle
    // callback; waitSocket is then bound by the limits alone.
    if (ctl->cbbytes != 0)
        data->xfercb = ctl->xfercb;
    if (ctl->idleSec != 0 || ctl->idleUsec != 0)
        data->idlecb = ctl->idlecb;
    // Having a buffer is what marks a record as line-based: FtpRead and FtpWrite test buf to
    // choose between converting line ends and passing bytes through.
    if (mode == FtpClient::ascii) {
        data->buf = static_cast<char*>(std::malloc(FtpClient::kBufferBytes));
        data->cput = data->cget = data->buf;
        data->cleft = FtpClient::kBufferBytes;
    }
    return data;
}

void freeDataRecord(ftphandle* data)
{
    freeTls(data);
    int unsent = 0;
    // SIOCOUTQ gives the bytes still in the send queue. Linger switched on with a time of zero
    // makes close discard them and send a reset. Other transfers take the normal close below,
    // which still delivers the queue.
    if (data->handle >= 0 && data->aborted && data->stalled && ioctl(data->handle, SIOCOUTQ, &unsent) == 0 && unsent > 0) {
        // Bytes the server has not taken would hold our close back behind
        // them for good when it stopped reading: reset the connection.
        struct linger reset = {1, 0};
        setsockopt(data->handle, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        closeSocket(data->handle);
    }
    if (data->handle >= 0) {
        shutdown(data->handle, SHUT_RDWR);
        closeSocket(data->handle);
    }
    std::free(data->buf);
    delete data;
}

// Counts n moved bytes and runs the transfer callback past the threshold;
// false when the callback ends the transfer.
bool countTransferred(ftphandle* data, int n)
{
    // xfered is the total the callback receives, xfered1 the bytes since its last call. With
    // cbbytes at 1000 and blocks of 600, the first block stays quiet, the second brings xfered1 to
    // 1200, the callback runs, and counting starts again at 0.
    data->xfered += n;
    if (!data->xfercb || data->cbbytes == 0)
        return true;
    data->xfered1 += n;
    if (data->xfered1 <= data->cbbytes)
        return true;
    if (!data->xfercb(data->xfered, data->cbarg)) {
        data->aborted = true;
        setText(textOwner(data), "transfer aborted\n");
        return false;
    }
    data->xfered1 = 0;
    return true;
}

}  // namespace

// ----- construction ---------------------------------------------------------

FtpClient::FtpClient()
{
    ignoreSigpipeOnce();
    mp_ftphandle = new (std::nothrow) ftphandle();
    if (!mp_ftphandle) {
        std::perror("calloc");
        return;
    }
    // If either allocation fails, mp_ftphandle stays null. The session methods test for that, so
    // calls on such a client fail or do nothing.
    mp_ftphandle->buf = static_cast<char*>(std::malloc(kBufferBytes));
    if (!mp_ftphandle->buf) {
        std::perror("calloc");
        delete mp_ftphandle;
        mp_ftphandle = nullptr;
        return;
    }
    mp_ftphandle->cmode = passivemode;
}

// Drops the connection without sending QUIT. Data records must be closed before this, since their
// ctrl pointer leads to the record deleted here.
FtpClient::~FtpClient()
{
    if (!mp_ftphandle)
        return;
    freeTls(mp_ftphandle);
    closeSocket(mp_ftphandle->handle);
    if (mp_ftphandle->ctx)
        SSL_CTX_free(mp_ftphandle->ctx);
    std::free(mp_ftphandle->buf);
    delete mp_ftphandle;
}

char* FtpClient::GetResponse()
{
    return mp_ftphandle ? mp_ftphandle->response : nullptr;
}

char* FtpClient::LastResponse()
{
    return (mp_ftphandle && mp_ftphandle->dir == 0) ? mp_ftphandle->response : nullptr;
}

// ----- lines and replies ----------------------------------------------------

int FtpClient::readline(char* buf, int max, ftphandle* ctl, bool dropRest)
{
    if (ctl->dir == 2)
        return -1;
    if (max == 0)
        return 0;
    // Collects one line from as many receives as it takes, at most max - 1 characters and a NUL.
    // cget marks the next unread byte, cput the end of the received ones, and cavail is the
    // distance between them.
    int count = 0;
    bool cut = false;
    for (;;) {
        if (ctl->cavail > 0) {
            char* lf = static_cast<char*>(std::memchr(ctl->cget, '\n', static_cast<size_t>(ctl->cavail)));
            const int take = lf ? static_cast<int>(lf - ctl->cget) + 1 : ctl->cavail;
            int consumed = take;
            if (!cut) {
                const int copy = std::min(take, max - 1 - count);
                std::memcpy(buf + count, ctl->cget, static_cast<size_t>(copy));
                count += copy;
                if (copy < take) {
                    // An over-long line is handled in two ways. With dropRest, used for replies,
                    // the tail is consumed and lost up to the line feed; without it, used for file
                    // data, the tail stays buffered and the next call returns it.
                    if (!dropRest) {
                        consumed = copy;
                        lf = nullptr;
                    }
                    cut = true;
                }
            }
            ctl->cget += consumed;
            ctl->cavail -= consumed;
            if (ctl->dir == 0) {
                // Dropped bytes are charged as well, so a reply line that never ends runs out of
                // budget even though its tail is not kept.
                ctl->replyBudget -= consumed;
                if (ctl->replyBudget < 0) {
                    ctl->overLimit = true;
                    buf[count] = '\0';
                    return -1;
                }
            }
            if (lf || (cut && !dropRest)) {
                buf[count] = '\0';
                // "ab\r\n" with count 4 becomes "ab\n" with count 3. A cut line is left alone, as
                // its last two characters need not be the line end.
                if (!cut && count >= 2 && buf[count - 2] == '\r') {
                    buf[count - 2] = '\n';
                    buf[--count] = '\0';
                }
                return count;
            }
        }
        // Whatever was buffered has been used up by now, so receiving starts again at the front
        // with the whole buffer free.
        if (ctl->cget == ctl->cput) {
            ctl->cget = ctl->cput = ctl->buf;
            ctl->cleft = kBufferBytes;
            ctl->cavail = 0;
        }
        // A last line without a line feed is still delivered; the call after it returns -1 as the
        // end mark.
        if (ctl->peerClosed) {
            buf[count] = '\0';
            return count > 0 ? count : -1;
        }
        // One byte stays free so that the log call below can put a NUL behind the received text.
        const int n = recvSome(ctl, ctl->cput, ctl->cleft - 1);
        if (n < 0) {
            buf[count] = '\0';
            return -1;
        }
        if (n == 0) {
            ctl->peerClosed = true;
            continue;
        }
        if (ctl->dir == 0 && ctl->logcb) {
            const char keep = ctl->cput[n];
            ctl->cput[n] = '\0';
            ctl->logcb(ctl->cput, ctl->cbarg, true);
            ctl->cput[n] = keep;
        }
        ctl->cput += n;
        ctl->cleft -= n;
        ctl->cavail += n;
    }
}

namespace {

// The reply stream can no longer be matched to commands: close it, so no
// later command takes a stale reply for its own.
int dropControl(ftphandle* ctl, const char* why)
{
    std::fprintf(stderr, "Control socket read failed\n");
    // Without a reason the text stays as the failed read left it, which names the cause better.
    if (why)
        setText(ctl, "%s\n", why);
    freeTls(ctl);
    closeSocket(ctl->handle);
    return 0;
}

}  // namespace

// The text after "nnn " of the last reply; empty for a bare code.
const char* FtpClient::replyText(const ftphandle* ctl)
{
    return std::strlen(ctl->response) > 4 ? ctl->response + 4 : "";
}

// Returns 1 when the first digit of the final reply line is c, otherwise 0. A 0 alone does not say
// why: a refusal leaves its text in response and the connection open, while a lost or malformed
// reply has also closed the socket.
int FtpClient::readresp(char c, ftphandle* nControl)
{
    // The budget covers all lines of a reply together, not each one.
    nControl->replyBudget = kMaxReplyBytes;
    nControl->overLimit = false;
    // Read into a line of its own, so that a wait or read error keeps its text.
    auto readOne = [nControl]() {
        char line[kReplyBytes];
        if (readline(line, kReplyBytes, nControl, true) == -1) {
            if (nControl->overLimit)
                dropControl(nControl, "reply too long: more than 64 KiB");
            else
                dropControl(nControl, nControl->response[0] == '\0' ? "control connection lost" : nullptr);
            return false;
        }
        // Only what was read: a reply of a bare code ("213" and the peer gone)
        // must leave nothing after its code for the text readers to find.
        const size_t used = std::strlen(line) + 1;
        std::memcpy(nControl->response, line, used);
        std::memset(nControl->response + used, 0, sizeof(nControl->response) - used);
        return true;
    };
    nControl->response[0] = '\0';
    if (!readOne())
        return 0;
    if (!hasReplyCode(nControl->response))
        return dropControl(nControl, "malformed reply from the server");
    // A reply opened by "220-" runs until a line that starts with "220 ". Lines between may begin
    // with anything, other digits included, and response ends up holding only the last line.
    if (nControl->response[3] == '-') {
        char match[5];
        std::memcpy(match, nControl->response, 3);
        match[3] = ' ';
        match[4] = '\0';
        do {
            if (!readOne())
                return 0;
        } while (std::strncmp(nControl->response, match, 4) != 0);
    }
    return nControl->response[0] == c ? 1 : 0;
}

int FtpClient::sendLine(const char* cmd, ftphandle* nControl, bool secret)
{
    if (nControl->dir != 0 || nControl->handle < 0) {
        if (nControl->dir == 0)
            setText(nControl, "not connected\n");
        return 0;
    }
    char line[kCommandBytes];
    const int n = std::snprintf(line, sizeof(line), "%s\r\n", cmd);
    if (n < 0 || n >= kCommandBytes) {
        setText(nControl, "argument refused: the command is too long\n");
        return 0;
    }
    if (sendAll(nControl, line, n) != n) {
        std::fprintf(stderr, "write\n");
        return 0;
    }
    if (nControl->logcb) {
        char logged[kCommandBytes];
        if (secret)
            std::snprintf(logged, sizeof(logged), "PASS ****\r\n");
        else
            std::memcpy(logged, line, static_cast<size_t>(n) + 1);
        nControl->logcb(logged, nControl->cbarg, false);
    }
    return 1;
}

// Sends one command and takes one reply, which keeps the two in step. Commands answered twice,
// such as a transfer with its 1xx and later 2xx, need a further readresp.
int FtpClient::FtpSendCmd(const char* cmd, char expresp, ftphandle* nControl, bool secret)
{
    if (!sendLine(cmd, nControl, secret))
        return 0;
    return readresp(expresp, nControl);
}

// ----- session --------------------------------------------------------------

int FtpClient::Connect(const char* host)
{
    ftphandle* ctl = mp_ftphandle;
    if (!ctl || !host)
        return 0;
    // Whatever an earlier session left is dropped: unread bytes would pass for the new server's
    // greeting, and a set tlsctrl would make NegotiateEncryption refuse. Callbacks, limits and the
    // TLS context carry over.
    freeTls(ctl);
    closeSocket(ctl->handle);
    ctl->dir = 0;
    ctl->ctrl = nullptr;
    ctl->xfered = ctl->xfered1 = 0;
    ctl->tlsctrl = ctl->tlsdata = 0;
    ctl->offset = 0;
    ctl->peerClosed = false;
    ctl->cput = ctl->cget = ctl->buf;
    ctl->cavail = 0;
    ctl->cleft = kBufferBytes;
    sockaddr_in addr;
    if (!resolveHost(ctl, host, &addr))
        return 0;
    ctl->handle = newTcpSocket(ctl);
    if (ctl->handle < 0)
        return 0;
    if (!connectNonBlocking(ctl, addr)) {
        closeSocket(ctl->handle);
        return 0;
    }
    // The server speaks first. Its 2xx greeting must be read before a command is sent, or it would
    // be taken for that command's reply.
    if (readresp('2', ctl) == 0) {
        closeSocket(ctl->handle);
        return 0;
    }
    return 1;
}

int FtpClient::Login(const char* user, const char* pass)
{
    ftphandle* ctl = mp_ftphandle;
    if (!ctl || !user || !pass)
        return 0;
    // Checked before USER goes out, so an over-long password does not leave a login half done.
    if (std::strlen(user) > kLoginFieldMax || std::strlen(pass) > kLoginFieldMax) {
        setText(ctl, "user name or password too long\n");
        return 0;
    }
    char cmd[kCommandBytes];
    if (!buildCommand(cmd, "USER", user, ctl))
        return 0;
    // A 2xx answer to USER means that no password is wanted. The handle is tested because a
    // connection lost in the middle of a reply can leave its first line, such as "230-", in
    // response.
    if (!FtpSendCmd(cmd, '3', ctl))
        return ctl->handle >= 0 && ctl->response[0] == '2' ? 1 : 0;
    if (!buildCommand(cmd, "PASS", pass, ctl))
        return 0;
    return FtpSendCmd(cmd, '2', ctl, true);
}

int FtpClient::Quit()
{
    ftphandle* ctl = mp_ftphandle;
    if (!ctl || ctl->dir != 0)
        return 0;
    if (ctl->handle < 0) {
        setText(ctl, "error: no anwser from server\n");
        return 0;
    }
    const int ok = FtpSendCmd("QUIT", '2', ctl);
    freeTls(ctl);
    closeSocket(ctl->handle);
    return ok;
}

namespace {
int simpleCommand(ftphandle* ctl, const char* verb, const char* arg, char expect,
                  int (*send)(const char*, char, ftphandle*, bool))
{
    if (!ctl)
        return 0;
    char cmd[FtpClient::kCommandBytes];
    if (!buildCommand(cmd, verb, arg, ctl))
        return 0;
    return send(cmd, expect, ctl, false);
}
}  // namespace

#define KESTOVA_FTP_SIMPLE(verb, arg, expect) \
    simpleCommand(mp_ftphandle, verb, arg, expect, &FtpClient::FtpSendCmd)

int FtpClient::Site(const char* cmd) { return KESTOVA_FTP_SIMPLE("SITE", cmd, '2'); }
int FtpClient::Mkdir(const char* path) { return KESTOVA_FTP_SIMPLE("MKD", path, '2'); }
int FtpClient::Chdir(const char* path) { return KESTOVA_FTP_SIMPLE("CWD", path, '2'); }
int FtpClient::Cdup() { return KESTOVA_FTP_SIMPLE("CDUP", nullptr, '2'); }
int FtpClient::Rmdir(const char* path) { return KESTOVA_FTP_SIMPLE("RMD", path, '2'); }
int FtpClient::Delete(const char* path) { return KESTOVA_FTP_SIMPLE("DELE", path, '2'); }

int FtpClient::Raw(const char* cmd)
{
    if (!cmd)
        return 0;
    return KESTOVA_FTP_SIMPLE(cmd, nullptr, '2');
}

int FtpClient::Rename(const char* src, const char* dst)
{
    if (!mp_ftphandle)
        return 0;
    char second[kCommandBytes];
    // RNTO is built before anything is sent: a target name that buildCommand refuses would
    // otherwise leave the server waiting after RNFR, whose 3xx reply asks for the second half.
    if (!buildCommand(second, "RNTO", dst, mp_ftphandle))
        return 0;
    if (!KESTOVA_FTP_SIMPLE("RNFR", src, '3'))
        return 0;
    return FtpSendCmd(second, '2', mp_ftphandle);
}

#undef KESTOVA_FTP_SIMPLE

int FtpClient::Pwd(char* path, int max)
{
    ftphandle* ctl = mp_ftphandle;
    if (!ctl || !path || max <= 0 || !FtpSendCmd("PWD", '2', ctl))
        return 0;
    // The path is the part between the quotes: 257 "/pub" gives /pub. A longer path is cut to max
    // - 1 characters.
    const char* open = std::strchr(ctl->response, '"');
    if (!open)
        return 0;
    int n = 0;
    for (const char* p = open + 1; *p && *p != '"' && n < max - 1; ++p)
        path[n++] = *p;
    path[n] = '\0';
    return 1;
}

int FtpClient::SysType(char* buf, int max)
{
    ftphandle* ctl = mp_ftphandle;
    if (!ctl || !buf || max <= 0 || !FtpSendCmd("SYST", '2', ctl))
        return 0;
    int n = 0;
    for (const char* p = replyText(ctl); *p && *p != ' ' && *p != '\n' && n < max - 1; ++p)
        buf[n++] = *p;
    buf[n] = '\0';
    return 1;
}

int FtpClient::ModDate(const char* path, char* dt, int max)
{
    ftphandle* ctl = mp_ftphandle;
    if (!ctl || !dt || max <= 0)
        return 0;
    char cmd[kCommandBytes];
    if (!buildCommand(cmd, "MDTM", path, ctl) || !FtpSendCmd(cmd, '2', ctl))
        return 0;
    // Copies the text behind the code, including the line feed that readline keeps.
    std::snprintf(dt, static_cast<size_t>(max), "%s", replyText(ctl));
    return 1;
}

int FtpClient::Size(const char* path, int64_t* size, transfermode mode)
{
    ftphandle* ctl = mp_ftphandle;
    if (!ctl || !size)
        return 0;
    char cmd[kCommandBytes];
    if (!buildCommand(cmd, "SIZE", path, ctl))
        return 0;
    char type[8];
    std::snprintf(type, sizeof(type), "TYPE %c", static_cast<char>(mode));
    // TYPE goes first because a server may count a file's bytes differently in ASCII and in image
    // mode. The type stays set afterwards, but FtpAccess and Fxp send their own.
    if (!FtpSendCmd(type, '2', ctl) || !FtpSendCmd(cmd, '2', ctl))
        return 0;
    int code = 0;
    long long value = 0;
    // "213 1048576" fills both values; a reply without a number fills only the code and fails,
    // leaving the caller's size untouched.
    if (std::sscanf(ctl->response, "%d %lld", &code, &value) != 2)
        return 0;
    *size = value;
    return 1;
}

// ----- callbacks and modes --------------------------------------------------

void FtpClient::SetCallbackIdleFunction(IdleCallback pointer) { if (mp_ftphandle) mp_ftphandle->idlecb = pointer; }
void FtpClient::SetCallbackLogFunction(LogCallback pointer) { if (mp_ftphandle) mp_ftphandle->logcb = pointer; }
void FtpClient::SetCallbackXferFunction(XferCallback pointer) { if (mp_ftphandle) mp_ftphandle->xfercb = pointer; }
void FtpClient::SetCallbackCertFunction(CertCallback pointer) { if (mp_ftphandle) mp_ftphandle->certcb = pointer; }
void FtpClient::SetCallbackArg(void* arg) { if (mp_ftphandle) mp_ftphandle->cbarg = arg; }
void FtpClient::SetCallbackBytes(int64_t bytes) { if (mp_ftphandle) mp_ftphandle->cbbytes = bytes; }
void FtpClient::SetIdleLimit(int milliseconds) { if (mp_ftphandle) mp_ftphandle->idleLimitMs = std::max(0, milliseconds); }
void FtpClient::SetTimeLimit(int milliseconds)
{
    // Stored as a moment and not as a length, so it bounds all later waits together. Zero or less
    // removes it; a transfer already open keeps the deadline it copied.
    if (mp_ftphandle)
        mp_ftphandle->deadlineMs = milliseconds > 0 ? steadyNowMs() + milliseconds : 0;
}
void FtpClient::SetConnmode(connmode mode) { if (mp_ftphandle) mp_ftphandle->cmode = mode; }

void FtpClient::SetCallbackIdletime(int time)
{
    if (!mp_ftphandle)
        return;
    // 1500 ms is stored as 1 s and 500000 us, and waitSocket joins them again as 1 * 1000 + 500000
    // / 1000.
    mp_ftphandle->idleSec = time / 1000;
    mp_ftphandle->idleUsec = (time % 1000) * 1000;
}

// ----- TLS ------------------------------------------------------------------

namespace {

// Made on first use: loading the trusted certificates costs far more than a
// plain session, such as a connection check, ever needs.
bool ensureTlsContext(ftphandle* ctl)
{
    if (ctl->ctx)
        return true;
    ctl->ctx = SSL_CTX_new(TLS_client_method());
    if (!ctl->ctx)
        return false;
    SSL_CTX_set_min_proto_version(ctl->ctx, TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(ctl->ctx, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(ctl->ctx);
    // With this setting the handshake itself fails when the server's certificate does not lead to
    // a known authority or does not match the host set in tlsHandshake.
    SSL_CTX_set_verify(ctl->ctx, SSL_VERIFY_PEER, nullptr);
    return true;
}

}  // namespace

int FtpClient::NegotiateEncryption()
{
    ftphandle* ctl = mp_ftphandle;
    // The context is made before AUTH TLS is sent, so a failure on our side leaves the session as
    // it was.
    if (!ctl || ctl->tlsctrl || !ensureTlsContext(ctl) || !FtpSendCmd("AUTH TLS", '2', ctl))
        return 0;
    // The server now expects TLS: after a failed handshake or a rejected
    // certificate nothing more may go over this connection in clear.
    if (!tlsHandshake(ctl, ctl)) {
        closeSocket(ctl->handle);
        return 0;
    }
    ctl->tlsctrl = 1;
    if (ctl->certcb) {
        // The callback is an extra test after those of the handshake. The get1 call returns a
        // reference of our own, released right after the callback, which must not keep the pointer
        // without taking a reference itself.
        X509* cert = SSL_get1_peer_certificate(ctl->ssl);
        const bool accepted = cert && ctl->certcb(ctl->cbarg, cert);
        X509_free(cert);
        if (!accepted) {
            freeTls(ctl);
            closeSocket(ctl->handle);
            setText(ctl, "server certificate rejected\n");
            return 0;
        }
    }
    return 1;
}

int FtpClient::SetDataEncryption(dataencryption enc)
{
    ftphandle* ctl = mp_ftphandle;
    // PBSZ has to come before PROT, and both need an encrypted control connection. TLS uses no
    // protection buffer, hence the size 0.
    if (!ctl || !ctl->tlsctrl || !FtpSendCmd("PBSZ 0", '2', ctl))
        return 0;
    if (enc != clearlevel && enc != privatelevel)
        return 0;
    ctl->tlsdata = enc;
    return FtpSendCmd(enc == privatelevel ? "PROT P" : "PROT C", '2', ctl);
}

// ----- data connections -----------------------------------------------------

namespace {

// 2 stands for sending and 1 for receiving; 0 is left for the control record, which is how
// textOwner and FtpClose tell them apart.
int directionOf(FtpClient::accesstype type)
{
    return (type == FtpClient::putfile || type == FtpClient::putfileresume) ? 2 : 1;
}

const char* verbOf(FtpClient::accesstype type)
{
    switch (type) {
    case FtpClient::listnames: return "NLST";
    case FtpClient::listlong: return "LIST -aL";
    case FtpClient::getfile:
    case FtpClient::getfileresume: return "RETR";
    default: return "STOR";
    }
}

bool checkOpen(ftphandle* ctl, int dir, FtpClient::transfermode mode)
{
    if (ctl->dir != 0)
        return false;
    if (dir != 1 && dir != 2) {
        setText(ctl, "Invalid direction %d\n", dir);
        return false;
    }
    if (mode != FtpClient::ascii && mode != FtpClient::image) {
        setText(ctl, "Invalid mode %c\n", static_cast<char>(mode));
        return false;
    }
    return true;
}

bool sameHost(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr;
}

}  // namespace

int FtpClient::FtpOpenPasv(ftphandle* nControl, ftphandle** nData, transfermode mode, int dir,
                           const char* cmd)
{
    if (!checkOpen(nControl, dir, mode) || !FtpSendCmd("PASV", '2', nControl))
        return 0;
    sockaddr_in addr;
    if (!parsePasv(nControl->response, &addr)) {
        setText(nControl, "malformed PASV reply\n");
        return 0;
    }
    // A server may only send us to itself: anything else would let it aim
    // our connection at a third host.
    sockaddr_in peer;
    if (!peerAddress(nControl->handle, &peer) || !sameHost(peer, addr)) {
        char announced[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &addr.sin_addr, announced, sizeof(announced));
        setText(nControl, "PASV refused: the server named %s, not its own address\n", announced);
        return 0;
    }
    // REST applies to the transfer command that follows it, so nothing may be sent in between. Its
    // 3xx reply shows that the server has taken the offset.
    if (nControl->offset != 0) {
        char rest[64];
        std::snprintf(rest, sizeof(rest), "REST %lld", static_cast<long long>(nControl->offset));
        if (!FtpSendCmd(rest, '3', nControl))
            return 0;
    }
    const int fd = newTcpSocket(nControl);
    if (fd < 0)
        return 0;
    ftphandle* data = newDataRecord(nControl, fd, dir, mode);
    // The transfer command is sent before connecting and its 1xx reply read only afterwards,
    // because a server may hold that reply back until the data connection exists. Waiting for it
    // first could block both sides.
    if (!setNoLinger(fd, nControl) || !sendLine(cmd, nControl, false) ||
        !connectNonBlocking(data, addr) || !readresp('1', nControl)) {
        freeDataRecord(data);
        return 0;
    }
    *nData = data;
    return 1;
}

int FtpClient::FtpOpenPort(ftphandle* nControl, ftphandle** nData, transfermode mode, int dir,
                           const char* cmd)
{
    if (!checkOpen(nControl, dir, mode))
        return 0;
    // The listening socket takes the local address of the control connection, the one the server
    // already talks to. Port 0 lets the system choose a free port, which the second getsockname
    // reads back for the PORT command.
    sockaddr_in local;
    socklen_t len = sizeof(local);
    if (getsockname(nControl->handle, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
        sysError(nControl, "getsockname");
        return 0;
    }
    const int fd = newTcpSocket(nControl);
    if (fd < 0)
        return 0;
    ftphandle* data = newDataRecord(nControl, fd, dir, mode);
    local.sin_port = 0;
    len = sizeof(local);
    if (!setNoLinger(fd, nControl) || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        sysError(nControl, "bind");
        freeDataRecord(data);
        return 0;
    }
    if (listen(fd, 1) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0) {
        sysError(nControl, "listen");
        freeDataRecord(data);
        return 0;
    }
    const uint32_t a = ntohl(local.sin_addr.s_addr);
    const uint16_t p = ntohs(local.sin_port);
    char port[64];
    std::snprintf(port, sizeof(port), "PORT %u,%u,%u,%u,%u,%u", (a >> 24) & 255u, (a >> 16) & 255u,
                  (a >> 8) & 255u, a & 255u, (p >> 8) & 255u, p & 255u);
    bool ok = FtpSendCmd(port, '2', nControl) != 0;
    if (ok && nControl->offset != 0) {
        char rest[64];
        std::snprintf(rest, sizeof(rest), "REST %lld", static_cast<long long>(nControl->offset));
        ok = FtpSendCmd(rest, '3', nControl) != 0;
    }
    ok = ok && FtpSendCmd(cmd, '1', nControl) && FtpAcceptConnection(data, nControl);
    if (!ok) {
        freeDataRecord(data);
        return 0;
    }
    *nData = data;
    return 1;
}

int FtpClient::FtpAcceptConnection(ftphandle* nData, ftphandle* nControl)
{
    constexpr int kAcceptWaitMs = 1000;
    // Watches both sockets, as a server that cannot connect reports it on the control connection
    // instead of arriving here.
    pollfd fds[2] = {{nData->handle, POLLIN, 0}, {nControl->handle, POLLIN, 0}};
    // A reply already buffered may follow a connection the server has made.
    const int wait = nControl->cavail > 0 ? 0 : kAcceptWaitMs;
    int rv = 0;
    do
        rv = poll(fds, 2, wait);
    while (rv < 0 && errno == EINTR);
    // Bytes already taken from the socket are invisible to poll, so a buffered reply is marked by
    // hand.
    if (nControl->cavail > 0)
        fds[1].revents |= POLLIN;
    if (rv < 0) {
        setText(nControl, "%s\n", std::strerror(errno));
        return 0;
    }
    // The data connection is looked at first: when both are ready, a reply that came early, such
    // as 226 for a tiny file, must not hide it.
    if (fds[0].revents & POLLIN) {
        sockaddr_in from;
        socklen_t len = sizeof(from);
        const int fd = accept4(nData->handle, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC);
        if (fd < 0) {
            sysError(nControl, "accept");
            return 0;
        }
        sockaddr_in peer;
        if (!peerAddress(nControl->handle, &peer) || !sameHost(peer, from)) {
            close(fd);
            setText(nControl, "data connection from a foreign address refused\n");
            return 0;
        }
        // The accepted socket replaces the listener in the same record, so the later code sees one
        // kind of data handle and no second connection can come in.
        closeSocket(nData->handle);
        nData->handle = fd;
        setNonBlocking(fd);
        return 1;
    }
    if (fds[1].revents) {
        // Read to keep the control connection in step and to leave the server's reason in
        // response.
        readresp('2', nControl);
        return 0;
    }
    setText(nControl, "timed out waiting for connection");
    return 0;
}

int FtpClient::FtpAccess(const char* path, accesstype type, transfermode mode, ftphandle* nControl,
                         ftphandle** nData)
{
    if (!nControl || !nData)
        return 0;
    *nData = nullptr;
    // The range tests rely on the order of accesstype: listings first, then the file types up to
    // putfileresume. A listing may go without a path.
    if (type >= getfile && type <= putfileresume && !path) {
        setText(nControl, "Missing path argument for file transfer\n");
        return 0;
    }
    if (type < listnames || type > putfileresume) {
        setText(nControl, "Invalid open type %d\n", static_cast<int>(type));
        return 0;
    }
    char cmd[kCommandBytes];
    if (!buildCommand(cmd, verbOf(type), path, nControl))
        return 0;
    char typeCmd[8];
    std::snprintf(typeCmd, sizeof(typeCmd), "TYPE %c", static_cast<char>(mode));
    // Sent anew for each transfer, because a listing or a Size call may have changed the type
    // since.
    if (!FtpSendCmd(typeCmd, '2', nControl))
        return 0;
    const int dir = directionOf(type);
    const int ok = nControl->cmode == activemode ? FtpOpenPort(nControl, nData, mode, dir, cmd)
                                                 : FtpOpenPasv(nControl, nData, mode, dir, cmd);
    if (!ok)
        return 0;
    if (nControl->tlsdata == privatelevel) {
        // The handshake starts only once the server has accepted the transfer command, which both
        // open methods wait for. If it fails, FtpClose also collects the closing reply.
        if (!tlsHandshake(*nData, nControl)) {
            FtpClose(*nData);
            *nData = nullptr;
            return 0;
        }
        (*nData)->tlsdata = 1;
    }
    return 1;
}

int FtpClient::FtpRead(void* buf, int max, ftphandle* nData)
{
    if (nData->dir != 1)
        return 0;
    int n = 0;
    if (nData->buf)
        n = readline(static_cast<char*>(buf), max, nData, false);
    else
        n = recvSome(nData, static_cast<char*>(buf), max);  // waits as needed
    if (n < 0) {
        // readline ends a finished ASCII transfer with -1 too, but with peerClosed set. An error
        // without it marks the transfer as aborted. Both return 0, so callers must look at aborted
        // to tell them apart.
        if (!nData->peerClosed)
            nData->aborted = true;
        return 0;
    }
    if (n == 0 || !countTransferred(nData, n))
        return 0;
    return n;
}

int FtpClient::writeline(const char* buf, int len, ftphandle* nData)
{
    // Gathers converted text in the record's buffer and sends it when full. Returns len, the count
    // of source bytes, although added CRs make more go out: "a\nb\n" sends 6 bytes and returns 4.
    char* out = nData->buf;
    int used = 0;
    auto flush = [&](int which) {
        const int sent = sendAll(nData, out, used);
        if (sent != used) {
            std::printf("write(%d) returned %d, errno = %d\n", which, sent, errno);
            return false;
        }
        used = 0;
        return true;
    };
    char last = '\0';
    for (int i = 0; i < len; ++i) {
        if (buf[i] == '\n' && last != '\r') {
            if (used == kBufferBytes && !flush(1))
                return -1;
            out[used++] = '\r';
        }
        if (used == kBufferBytes && !flush(2))
            return -1;
        out[used++] = buf[i];
        last = buf[i];
    }
    if (used > 0 && !flush(3))
        return -1;
    return len;
}

int FtpClient::FtpWrite(const void* buf, int len, ftphandle* nData)
{
    if (nData->dir != 2)
        return 0;
    const int n = nData->buf ? writeline(static_cast<const char*>(buf), len, nData)
                             : sendAll(nData, static_cast<const char*>(buf), len);
    if (n != len) {
        nData->aborted = true;
        return n > 0 ? n : 0;
    }
    if (!countTransferred(nData, n))
        return 0;
    return n;
}

int FtpClient::FtpClose(ftphandle* nData)
{
    if (!nData || nData->dir == 0)
        return 0;
    // One call sends close_notify without waiting for the peer's. An aborted transfer sends none,
    // so the other side does not see a regular end of the data.
    if (nData->ssl && !nData->aborted)
        SSL_shutdown(nData->ssl);
    ftphandle* ctl = nData->ctrl;
    // The socket is closed before the reply is read: for an upload, closing is the end-of-file
    // mark, and the server answers only after it.
    freeDataRecord(nData);
    return ctl ? readresp('2', ctl) : 1;
}

// The caller owns the returned record and must hand it to RawClose, which frees it and reads the
// closing reply. Until then the control connection has an answer outstanding and should take no
// other command.
ftphandle* FtpClient::RawOpen(const char* path, accesstype type, transfermode mode)
{
    ftphandle* data = nullptr;
    if (!mp_ftphandle || !FtpAccess(path, type, mode, mp_ftphandle, &data))
        return nullptr;
    return data;
}

int FtpClient::RawClose(ftphandle* handle) { return FtpClose(handle); }
int FtpClient::RawWrite(void* buf, int len, ftphandle* handle) { return handle ? FtpWrite(buf, len, handle) : 0; }
int FtpClient::RawRead(void* buf, int max, ftphandle* handle) { return handle ? FtpRead(buf, max, handle) : 0; }

// ----- file transfers -------------------------------------------------------

namespace {

FILE* openLocal(const char* localfile, FtpClient::accesstype type, FtpClient::transfermode mode)
{
    const bool binary = mode == FtpClient::image;
    const char* how = nullptr;
    switch (type) {
    case FtpClient::putfile:
    case FtpClient::putfileresume: how = binary ? "rb" : "r"; break;
    // Append mode puts resumed data at the end of the local file whatever offset was asked for, so
    // the offset given to Get has to be the file's present size.
    case FtpClient::getfileresume: how = binary ? "ab" : "a"; break;
    default: how = binary ? "wb" : "w"; break;
    }
    return std::fopen(localfile, how);
}

}  // namespace

int FtpClient::FtpXfer(const char* localfile, const char* path, ftphandle* nControl,
                       accesstype type, transfermode mode)
{
    const bool upload = directionOf(type) == 2;
    FILE* local = nullptr;
    if (localfile) {
        local = openLocal(localfile, type, mode);
        if (!local) {
            setText(nControl, "%s\n", std::strerror(errno));
            return 0;
        }
    } else
        local = upload ? stdin : stdout;
    const bool own = localfile != nullptr;
    int64_t expected = -1;
    if (upload) {
        expected = fileSize(local);
        // Only the rest of the file is expected: 1000 bytes resumed at 400 leave 600. A source
        // without a known size keeps -1.
        const int64_t start = type == putfileresume ? nControl->offset : 0;
        if (start != 0 && fseeko(local, static_cast<off_t>(start), SEEK_SET) != 0) {
            setText(nControl, "%s\n", std::strerror(errno));
            if (own)
                std::fclose(local);
            return 0;
        }
        if (expected >= 0)
            expected -= start;
    }
    ftphandle* data = nullptr;
    if (!FtpAccess(path, type, mode, nControl, &data)) {
        if (own)
            std::fclose(local);
        return 0;
    }
    const int chunk = mode == image ? kImageChunkBytes : kBufferBytes;
    std::unique_ptr<char[]> block(new char[static_cast<size_t>(chunk)]);
    bool short_ = false;
    int64_t moved = 0;
    if (upload) {
        size_t n = 0;
        while ((n = std::fread(block.get(), 1, static_cast<size_t>(chunk), local)) > 0) {
            const int sent = FtpWrite(block.get(), static_cast<int>(n), data);
            if (sent > 0)
                moved += sent;
            if (sent != static_cast<int>(n) || data->aborted) {
                std::printf("short write: passed %d, wrote %d\n", static_cast<int>(n), sent);
                short_ = true;
                break;
            }
        }
        // The loop also ends on a read error or when the file has shrunk meanwhile, neither of
        // which the server can notice. moved counts source bytes, so the comparison holds in ASCII
        // mode as well.
        if (std::ferror(local) || (expected >= 0 && moved < expected))
            short_ = true;
    } else {
        int n = 0;
        while ((n = FtpRead(block.get(), chunk, data)) > 0) {
            if (std::fwrite(block.get(), 1, static_cast<size_t>(n), local) != static_cast<size_t>(n)) {
                std::perror("localfile write");
                short_ = true;
                break;
            }
        }
        if (data->aborted)
            short_ = true;
    }
    // stdio may hold data back until now, so a full disk can show first in the flush or close; for
    // a download that means an incomplete file.
    const bool flushed = std::fflush(local) == 0;
    if (own && std::fclose(local) != 0 && !upload)
        short_ = true;
    if (!flushed && !upload)
        short_ = true;
    if (short_)
        data->aborted = true;
    const int closed = FtpClose(data);
    if (short_) {
        // The server's closing reply may well read 226: what it got is still
        // not the whole file.
        setText(nControl, "transfer stopped short after %lld bytes\n", static_cast<long long>(moved));
        return 0;
    }
    return closed;
}

int FtpClient::Nlst(const char* outputfile, const char* path)
{
    if (!mp_ftphandle)
        return 0;
    // A non-zero offset makes either open method send REST, so what a resumed Get or Put left
    // behind is cleared for listings.
    mp_ftphandle->offset = 0;
    return FtpXfer(outputfile, path, mp_ftphandle, listnames, ascii);
}

int FtpClient::Dir(const char* outputfile, const char* path)
{
    if (!mp_ftphandle)
        return 0;
    mp_ftphandle->offset = 0;
    return FtpXfer(outputfile, path, mp_ftphandle, listlong, ascii);
}

int FtpClient::Get(const char* outputfile, const char* path, transfermode mode, int64_t offset)
{
    if (!mp_ftphandle)
        return 0;
    mp_ftphandle->offset = offset;
    return FtpXfer(outputfile, path, mp_ftphandle, offset == 0 ? getfile : getfileresume, mode);
}

int FtpClient::Put(const char* inputfile, const char* path, transfermode mode, int64_t offset)
{
    if (!mp_ftphandle)
        return 0;
    // FtpXfer moves the local file to this offset and the open method sends it as REST, so both
    // sides resume at the same byte.
    mp_ftphandle->offset = offset;
    return FtpXfer(inputfile, path, mp_ftphandle, offset == 0 ? putfile : putfileresume, mode);
}

// ----- server-to-server copy ------------------------------------------------

int FtpClient::Fxp(FtpClient* src, FtpClient* dst, const char* pathSrc, const char* pathDst,
                   transfermode mode, fxpmethod method)
{
    // -1 reports a missing client or a failed set-up step, 0 a refused path or transfer, and 1
    // that both servers confirmed the copy.
    if (!src || !dst || !src->mp_ftphandle || !dst->mp_ftphandle)
        return -1;
    ftphandle* s = src->mp_ftphandle;
    ftphandle* t = dst->mp_ftphandle;
    char retr[kCommandBytes];
    char stor[kCommandBytes];
    if (!buildCommand(retr, "RETR", pathSrc, s) || !buildCommand(stor, "STOR", pathDst, t))
        return 0;
    char typeCmd[8];
    std::snprintf(typeCmd, sizeof(typeCmd), "TYPE %c", static_cast<char>(mode));
    if (!FtpSendCmd(typeCmd, '2', t) || !FtpSendCmd(typeCmd, '2', s))
        return -1;
    // The passive side listens, the other is told to connect to it.
    ftphandle* passive = method == targetpassive ? t : s;
    ftphandle* active = method == targetpassive ? s : t;
    sockaddr_in addr;
    if (!FtpSendCmd("PASV", '2', passive) || !parsePasv(passive->response, &addr))
        return -1;
    // The passive side's address is passed on to the other server, so the data runs between the
    // two servers and not through this program.
    const uint32_t a = ntohl(addr.sin_addr.s_addr);
    const uint16_t p = ntohs(addr.sin_port);
    char port[64];
    std::snprintf(port, sizeof(port), "PORT %u,%u,%u,%u,%u,%u", (a >> 24) & 255u, (a >> 16) & 255u,
                  (a >> 8) & 255u, a & 255u, (p >> 8) & 255u, p & 255u);
    if (!FtpSendCmd(port, '2', active))
        return -1;
    // The receiving side gets its command first: a source told to send
    // before the target expects data may find the data connection dropped.
    if (!FtpSendCmd(stor, '1', t))
        return 0;
    if (!FtpSendCmd(retr, '1', s)) {
        // Abort the target's waiting transfer: its failure reply, if it
        // sends one, comes before the reply to ABOR.
        if (!FtpSendCmd("ABOR", '2', t) && t->handle >= 0 && t->response[0] == '4')
            readresp('2', t);
        return 0;
    }
    // Both closing replies are read before either is judged; stopping after a failed first one
    // would leave the second unread and put that client's next command out of step.
    const int targetOk = readresp('2', t);
    const int sourceOk = readresp('2', s);
    return targetOk && sourceOk ? 1 : 0;
}
