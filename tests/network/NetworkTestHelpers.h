#pragma once

#include "network/OrvoCredentialStore.h"

#include <QByteArray>
#include <QMap>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Self-signed certificates (SAN IP:127.0.0.1) made once per test process.
struct TestCertificate
{
    QString crt;
    QString key;
    // "server" is trusted by tests that ask for it, "stranger" never is.
    static const TestCertificate& trusted();
    static const TestCertificate& stranger();
};

// Points OpenSSL's default trust (SSL_CERT_FILE) at the trusted test
// certificate while alive; clients made meanwhile trust it.
class ScopedTrustedTestCa
{
public:
    ScopedTrustedTestCa();
    ~ScopedTrustedTestCa();

private:
    QByteArray m_old;
    bool m_had = false;
};

QByteArray randomBytes(qint64 size, quint32 seed = 1);
bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);

// A pyftpdlib server run by the system Python on 127.0.0.1:0, serving a
// temporary root folder.
class PyFtpServer
{
public:
    struct Options
    {
        QString user = QStringLiteral("oftp");
        QString password = QStringLiteral("Pelo7K5318");
        QString masquerade;  // the address PASV names instead of ours
        bool tls = false;
        // Printers as they are met in the field (ftp_test_server.py).
        int replyDelayMs = 0;
        int greetingDelayMs = 0;      // the greeting alone is late; other connections go on
        qint64 readLimit = 0;         // bytes a second an upload is taken at
        qint64 dropControlAfter = 0;  // upload bytes after which both connections drop
        bool exitAfterDrop = false;
        bool noRename = false;
        bool noDelete = false;
        QString banner;              // the greeting after "220 "; the script's own when empty
        QString host = QStringLiteral("127.0.0.1");
    };
    explicit PyFtpServer(const Options& options);
    PyFtpServer();
    ~PyFtpServer();

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    QByteArray address() const;  // "127.0.0.1:port"
    QString root() const { return m_root.path(); }
    QString startError() const { return m_error; }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};

// One side of a scripted FTP conversation, run on the server's thread.
class ScriptedFtpSession
{
public:
    explicit ScriptedFtpSession(int fd, QStringList* log, QMutex* mutex);
    ~ScriptedFtpSession();

    void send(const std::string& bytes);
    void reply(const std::string& line) { send(line + "\r\n"); }
    // The next command line without CR LF; empty at the end or after 5 s.
    std::string command();
    // Greeting, USER and PASS answered.
    void serveLogin();
    // Answers commands with "200 ok" until one starting with verb arrives
    // (returned), or the end (empty).
    std::string answerUntil(const std::string& verb);

    // A data listener on ip (port 0); returns the PASV reply naming it.
    std::string listenData(const char* ip);
    // Waits up to ms for a connection to the listener; -1 when none came.
    int acceptData(int ms);
    bool dataListenerSawConnection(int ms);
    static int connectFrom(const char* fromIp, const std::string& portCommand);

private:
    int m_fd;
    int m_dataListener = -1;
    std::string m_pending;
    QStringList* m_log;
    QMutex* m_mutex;
};

// An in-process FTP server on 127.0.0.1:0 that plays one script per
// accepted connection and records every command it reads.
class ScriptedFtpServer
{
public:
    using Script = std::function<void(ScriptedFtpSession&)>;
    explicit ScriptedFtpServer(Script script);
    ~ScriptedFtpServer();

    int port() const { return m_port; }
    QByteArray address() const;
    QStringList commands() const;
    bool hasCommand(const QString& prefix) const;

private:
    void serve();

    Script m_script;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_session{-1};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable QMutex m_mutex;
    QStringList m_commands;
};

// An in-process HTTP and HTTPS server on 127.0.0.1:0 answering from a table
// of canned replies keyed by path.
class HttpTestServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool chunked = false;
        qint64 announcedLength = -1;  // Content-Length; -1 gives the body's size
        bool stall = false;           // headers, then silence
        bool silent = false;          // reads the request, never answers
        int delayMs = 0;              // answers after this long
    };
    // What a client sent: the request line's method and path, the headers
    // (names lower-case) and the body.
    struct Request
    {
        QByteArray method;
        QString path;
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };
    explicit HttpTestServer(const TestCertificate& certificate = TestCertificate::trusted());

    void setReply(const QString& path, const Reply& reply);
    QString httpUrl(const QString& path) const;
    QString httpsUrl(const QString& path) const;
    QString httpsBase() const;  // "https://127.0.0.1:port"
    QList<Request> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Reply& reply);

    QTcpServer m_plain;
    QSslServer m_secure;
    QHash<QString, Reply> m_replies;
    QList<Request> m_requests;
};

// Takes the place of the browser for https (and http) addresses while alive.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder();
    ~UrlRecorder() override;
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// Answers every message box with `choice` and keeps title and text.
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    QStringList titles;
    QStringList texts;
    int choice = 1;
};

// Keeps every message logged while alive, debug output included.
class LogRecorder
{
public:
    LogRecorder();
    ~LogRecorder();
    QString all() const;
};

// The credential store of the tests: a map in memory, so no platform
// keychain is asked.
class MemoryCredentialStore : public OrvoCredentialStore
{
public:
    Result readSecret(const QString& key, QString* value, QString*) override;
    bool writeSecret(const QString& key, const QString& value, QString* error) override;
    QMap<QString, QString> secrets;
    bool refuseWrites = false;
    std::atomic<int> reads{0};  // sends read on their own thread
};

// A reply of the given status and body, and one that never comes.
HttpTestServer::Reply httpReply(int status, const QByteArray& body);
HttpTestServer::Reply silentReply();

// Adds the trusted test certificate to Qt's default TLS configuration.
void trustTestCaInQt();

// The user's printers of a device type in the printer configuration: all
// removed (the built-in ones stay), or one added; false when the store refused.
void removeUserPrinters(const QString& type);
bool addUserPrinter(const QString& type, const QString& sn, const QString& alias, const QString& ip);

// Offline printers: listeners on 127.0.0.first .. whose accept queues are
// full, so that connects to them hang. All share one port when samePort is
// set (the job panel checks every printer on one FTP port).
class OfflinePrinters
{
public:
    OfflinePrinters(int count, int first = 2, bool samePort = false);
    ~OfflinePrinters();
    OfflinePrinters(const OfflinePrinters&) = delete;
    OfflinePrinters& operator=(const OfflinePrinters&) = delete;

    QStringList ips() const { return m_ips; }
    QList<int> ports() const { return m_ports; }

private:
    int listen(const QByteArray& ip, int port);

    std::vector<int> m_listeners;
    std::vector<int> m_fillers;
    QStringList m_ips;
    QList<int> m_ports;
};
