#pragma once

#include <cstdint>
#include <cstdio>

struct ssl_st;
struct ssl_ctx_st;
struct x509_st;

class FtpClient;

// State of one connection, control or data. Socket -1 means none.
struct ftphandle
{
    char* cput = nullptr;        // where the next received bytes go
    char* cget = nullptr;        // first unread byte
    int handle = -1;             // socket descriptor
    int cavail = 0;              // bytes available
    int cleft = 0;               // free bytes after cput
    char* buf = nullptr;         // line buffer (control, or ascii data)
    int dir = 0;                 // 0 control, 1 reading data, 2 writing data
    ftphandle* ctrl = nullptr;   // data connection: its control connection
    int cmode = 1;               // FtpClient::connmode
    int idleSec = 0;
    int idleUsec = 0;
    int (*xfercb)(int64_t xfered, void* arg) = nullptr;
    int (*idlecb)(void* arg) = nullptr;
    void (*logcb)(char* text, void* arg, bool received) = nullptr;
    void* cbarg = nullptr;
    int64_t xfered = 0;          // bytes moved on this data connection
    int64_t cbbytes = 0;         // callback threshold; 0 disables
    int64_t xfered1 = 0;         // bytes since the last callback
    char response[256] = {};     // last reply line or an error text
    ssl_st* ssl = nullptr;
    ssl_ctx_st* ctx = nullptr;   // control connection only
    int tlsctrl = 0;             // 1 once the control connection runs over TLS
    int tlsdata = 0;             // level for new data connections / data: handshake done
    bool (*certcb)(void* arg, x509_st* cert) = nullptr;
    int64_t offset = 0;          // restart offset
    bool peerClosed = false;     // the peer ended the stream
    bool aborted = false;        // a transfer stopped short (error, callback 0)
    bool stalled = false;        // a send gave up waiting for the peer to take data
    bool overLimit = false;      // the reply being read passed kMaxReplyBytes
    int64_t replyBudget = 0;     // bytes the reply being read may still take
    int idleLimitMs = 0;         // silence after which a wait fails; 0 never
    int64_t deadlineMs = 0;      // steady-clock time (ms) after which every wait fails; 0 never
    char host[256] = {};         // control: the name the server's certificate must carry
};

// The program's own FTP client: one blocking control connection per object,
// optional explicit TLS (AUTH TLS), passive or active data connections.
// Results are 1 for success and 0 for failure unless stated otherwise; the
// reason is in the reply text (GetResponse).
class FtpClient
{
public:
    enum accesstype {
        listnames = 1,  // NLST
        listlong,       // "LIST -aL"
        getfile,
        putfile,
        getfileresume,  // RETR from the restart offset
        putfileresume   // STOR from the restart offset
    };

    enum transfermode { ascii = 'A', image = 'I' };
    enum connmode { passivemode = 1, activemode = 2 };
    enum dataencryption { clearlevel = 0, privatelevel = 1 };
    enum fxpmethod { targetpassive = 0, sourcepassive = 1 };

    using XferCallback = int (*)(int64_t xfered, void* arg);
    using IdleCallback = int (*)(void* arg);
    using LogCallback = void (*)(char* text, void* arg, bool received);
    using CertCallback = bool (*)(void* arg, x509_st* cert);

    FtpClient();
    ~FtpClient();  // closes an open control connection
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    char* LastResponse();
    char* GetResponse();
    int Connect(const char* host);
    int Login(const char* user, const char* pass);
    int Site(const char* cmd);
    int Raw(const char* cmd);
    int SysType(char* buf, int max);
    int Mkdir(const char* path);
    int Chdir(const char* path);
    int Cdup();
    int Rmdir(const char* path);
    int Pwd(char* path, int max);
    int Nlst(const char* outputfile, const char* path);
    int Dir(const char* outputfile, const char* path);
    int Size(const char* path, int64_t* size, transfermode mode);
    int ModDate(const char* path, char* dt, int max);
    int Get(const char* outputfile, const char* path, transfermode mode, int64_t offset = 0);
    int Put(const char* inputfile, const char* path, transfermode mode, int64_t offset = 0);
    int Rename(const char* src, const char* dst);
    int Delete(const char* path);
    int Quit();

    void SetCallbackIdleFunction(IdleCallback pointer);
    void SetCallbackLogFunction(LogCallback pointer);
    void SetCallbackXferFunction(XferCallback pointer);
    void SetCallbackCertFunction(CertCallback pointer);
    void SetCallbackArg(void* arg);
    void SetCallbackBytes(int64_t bytes);
    void SetCallbackIdletime(int time);
    // A wait that sees no data for this long fails (0: waits are unbounded
    // apart from the idle callback).
    void SetIdleLimit(int milliseconds);
    // Every wait fails once this many milliseconds have passed from now,
    // however steadily the server trickles data (0 clears the limit).
    void SetTimeLimit(int milliseconds);
    void SetConnmode(connmode mode);

    int NegotiateEncryption();
    int SetDataEncryption(dataencryption enc);

    static int Fxp(FtpClient* src, FtpClient* dst, const char* pathSrc, const char* pathDst,
                   transfermode mode, fxpmethod method);

    ftphandle* RawOpen(const char* path, accesstype type, transfermode mode);
    int RawClose(ftphandle* handle);
    int RawWrite(void* buf, int len, ftphandle* handle);
    int RawRead(void* buf, int max, ftphandle* handle);

    // Longest command line, CR LF and terminating NUL included.
    static constexpr int kCommandBytes = 256;
    static constexpr int kLoginFieldMax = 57;
    static constexpr int kBufferBytes = 2048;
    static constexpr int kMaxReplyBytes = 64 * 1024;
    // Image transfers move larger blocks: 2048-byte sends cost a system call
    // each and keep a local link far below its speed.
    static constexpr int kImageChunkBytes = 256 * 1024;

private:
    int FtpXfer(const char* localfile, const char* path, ftphandle* nControl, accesstype type,
                transfermode mode);
    int FtpOpenPasv(ftphandle* nControl, ftphandle** nData, transfermode mode, int dir,
                    const char* cmd);
    int FtpOpenPort(ftphandle* nControl, ftphandle** nData, transfermode mode, int dir,
                    const char* cmd);
    int FtpAcceptConnection(ftphandle* nData, ftphandle* nControl);
    int FtpAccess(const char* path, accesstype type, transfermode mode, ftphandle* nControl,
                  ftphandle** nData);
    int FtpClose(ftphandle* nData);
    int FtpRead(void* buf, int max, ftphandle* nData);
    int FtpWrite(const void* buf, int len, ftphandle* nData);

    static int FtpSendCmd(const char* cmd, char expresp, ftphandle* nControl, bool secret = false);
    static int sendLine(const char* cmd, ftphandle* nControl, bool secret);
    static int readresp(char c, ftphandle* nControl);
    static const char* replyText(const ftphandle* ctl);
    static int readline(char* buf, int max, ftphandle* ctl, bool dropRest);
    static int writeline(const char* buf, int len, ftphandle* nData);

    ftphandle* mp_ftphandle = nullptr;
};
