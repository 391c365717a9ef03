/*
 * Stands in for the outside world in network tests: an FTP server run as a Python child process,
 * an FTP server scripted on its own thread, an HTTP and HTTPS server on the test's event loop, and
 * hooks that catch opened addresses, message boxes and log lines. The servers take loopback ports
 * picked by the system, so a test asks the object for its port or address after construction.
 * Certificates come from the same Python script as the FTP server, are made at first use, and are
 * shared from then on. The recorders change process-wide hooks and put them back in their
 * destructors, so two recorders of one kind must not be alive together.
 */
#include "NetworkTestHelpers.h"

#include "common/TestEnvironment.h"

#include "core/OrvoMessageBox.h"
#include "printer/OrvoPrinterConfigManager.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLoggingCategory>
#include <QFile>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// One script does two jobs: with --make-cert it writes a certificate and key, otherwise it serves
// FTP.
QString scriptPath()
{
    return TestEnvironment::dataDir() + QStringLiteral("/network/ftp_test_server.py");
}

QTemporaryDir& certFolder()
{
    // Made at first use and removed at process exit, so the certificate paths handed out stay good
    // for the whole run.
    static QTemporaryDir dir;
    return dir;
}

// The returned paths are put together from the folder and name, not read from the script's output,
// so the script has to write name.crt and name.key into that folder.
TestCertificate makeCertificate(const QString& name)
{
    QProcess p;
    p.start(kPython, {scriptPath(), QStringLiteral("--make-cert"), certFolder().path(),
                      QStringLiteral("--cert-name"), name});
    // Callers open the files straight away, so the script must have ended first.
    p.waitForFinished(60000);
    return {certFolder().path() + QLatin1Char('/') + name + QStringLiteral(".crt"),
            certFolder().path() + QLatin1Char('/') + name + QStringLiteral(".key")};
}

// Returns a listening socket owned by the caller, or -1. The port stays 0 from the zeroed address,
// so bind() takes a free one; portOf() tells which.
int listenOn(const char* ip)
{
    // SOCK_CLOEXEC keeps the descriptor out of child processes such as the Python server, which
    // would otherwise hold the port open after close().
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, ip, &addr.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Gives 0 when fd is -1: getsockname() then fails and leaves the zeroed address as it was.
int portOf(int fd)
{
    sockaddr_in addr = {};
    socklen_t len = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// Serves listeners as well as connections, since a waiting client makes a listener readable. A
// peer that hung up also counts as readable; the recv() that follows then ends at once instead of
// blocking.
bool readable(int fd, int ms)
{
    pollfd pfd = {fd, POLLIN, 0};
    return poll(&pfd, 1, ms) > 0;
}

}  // namespace

const TestCertificate& TestCertificate::trusted()
{
    // A local static is initialised once even when threads race for it, so the script runs a
    // single time for this name.
    static const TestCertificate cert = makeCertificate(QStringLiteral("server"));
    return cert;
}

const TestCertificate& TestCertificate::stranger()
{
    static const TestCertificate cert = makeCertificate(QStringLiteral("stranger"));
    return cert;
}

// Keeps both the old value and whether there was one, because a variable that is set but empty
// must not come back as unset.
ScopedTrustedTestCa::ScopedTrustedTestCa()
    : m_old(qgetenv("SSL_CERT_FILE"))
    , m_had(qEnvironmentVariableIsSet("SSL_CERT_FILE"))
{
    qputenv("SSL_CERT_FILE", QFile::encodeName(TestCertificate::trusted().crt));
}

ScopedTrustedTestCa::~ScopedTrustedTestCa()
{
    if (m_had)
        qputenv("SSL_CERT_FILE", m_old);
    else
        qunsetenv("SSL_CERT_FILE");
}

// Lasts for the rest of the process. The flag lets each test's SetUp() call this without adding
// the certificate again. Connections take a copy of the default configuration, so call it before
// making them.
void trustTestCaInQt()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromPath(TestCertificate::trusted().crt));
    QSslConfiguration::setDefaultConfiguration(config);
}

// The same size and seed give the same bytes, so a test can build the expected content again
// instead of storing it.
QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    // fillRange() writes whole 32-bit words; this loop fills the rest. For size 10, two words
    // cover bytes 0 to 7 and the loop sets bytes 8 and 9.
    for (qint64 i = size / 4 * 4; i < size; ++i)
        bytes[i] = static_cast<char>(gen.generate());
    return bytes;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that can't be opened gives the same empty result as an empty file.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ----- pyftpdlib --------------------------------------------------------------

PyFtpServer::PyFtpServer() : PyFtpServer(Options()) {}

// Blocks until the child has printed its port or failed to. Optional switches are passed only when
// set, which leaves the script's own defaults in force. After a failure the port is not positive,
// isRunning() is false and startError() holds the reason.
PyFtpServer::PyFtpServer(const Options& options)
{
    QStringList args = {scriptPath(), QStringLiteral("--root"), m_root.path(), QStringLiteral("--user"),
                        options.user, QStringLiteral("--password"), options.password};
    if (!options.masquerade.isEmpty())
        args << QStringLiteral("--masquerade") << options.masquerade;
    if (options.replyDelayMs > 0)
        args << QStringLiteral("--reply-delay-ms") << QString::number(options.replyDelayMs);
    if (options.greetingDelayMs > 0)
        args << QStringLiteral("--greeting-delay-ms") << QString::number(options.greetingDelayMs);
    if (options.readLimit > 0)
        args << QStringLiteral("--read-limit") << QString::number(options.readLimit);
    if (options.dropControlAfter > 0)
        args << QStringLiteral("--drop-control-after") << QString::number(options.dropControlAfter);
    if (options.exitAfterDrop)
        args << QStringLiteral("--exit-after-drop");
    if (options.noRename)
        args << QStringLiteral("--no-rename");
    if (options.noDelete)
        args << QStringLiteral("--no-delete");
    if (!options.banner.isEmpty())
        args << QStringLiteral("--banner") << options.banner;
    args << QStringLiteral("--host") << options.host;
    if (options.tls) {
        const TestCertificate& cert = TestCertificate::trusted();
        args << QStringLiteral("--cert") << cert.crt << QStringLiteral("--key") << cert.key;
    }
    // Standard output must carry the port line alone; standard error is kept apart for m_error.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(kPython, args);
    // A loaded machine can take many seconds to start Python and import the
    // server; the wait ends as soon as the port is printed.
    constexpr int kStartMs = 60000;
    if (!m_process.waitForStarted(kStartMs)) {
        m_error = m_process.errorString();
        return;
    }
    // Output can arrive in pieces, so wait for a whole line. The loop also ends when the child
    // exits or stays quiet for kStartMs; the line read below is then empty and toInt() gives 0.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(kStartMs)) {
    }
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        m_error = QString::fromLocal8Bit(m_process.readAllStandardError());
}

// Asks the child to end, and kills it after 3 s. It has to be gone before the members are
// destroyed, because m_root then deletes the folder it serves.
PyFtpServer::~PyFtpServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QByteArray PyFtpServer::address() const
{
    return "127.0.0.1:" + QByteArray::number(m_port);
}

// ----- scripted server --------------------------------------------------------

ScriptedFtpSession::ScriptedFtpSession(int fd, QStringList* log, QMutex* mutex)
    : m_fd(fd), m_log(log), m_mutex(mutex)
{
}

// Closes the data listener only. The control socket belongs to ScriptedFtpServer::serve(), which
// closes it after the session is gone.
ScriptedFtpSession::~ScriptedFtpSession()
{
    if (m_dataListener >= 0)
        close(m_dataListener);
}

void ScriptedFtpSession::send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error return; without it SIGPIPE would end the test process.
        const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// m_pending keeps what was received beyond the current line. If "USER a" and "PASS b" arrive
// together, the first call returns "USER a" and the next takes "PASS b" from the buffer without
// touching the socket. A blank line also comes back as an empty string.
std::string ScriptedFtpSession::command()
{
    for (;;) {
        const size_t lf = m_pending.find('\n');
        if (lf != std::string::npos) {
            std::string line = m_pending.substr(0, lf);
            m_pending.erase(0, lf + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The test's thread reads this list through commands() while the script is still
            // running.
            QMutexLocker lock(m_mutex);
            m_log->append(QString::fromStdString(line));
            return line;
        }
        if (!readable(m_fd, 5000))
            return std::string();
        char buf[4096];
        const ssize_t n = recv(m_fd, buf, sizeof(buf), 0);
        if (n <= 0)
            return std::string();
        m_pending.append(buf, static_cast<size_t>(n));
    }
}

// Answers whatever two commands come, in this order, without looking at them. They still land in
// the log, where a test can check them.
void ScriptedFtpSession::serveLogin()
{
    reply("220 ORVO KARDO3_SN1_Scripted ready");
    command();
    reply("331 password please");
    command();
    reply("230 logged in");
}

// The command that matches is returned unanswered, so the script must send the reply to it. The
// match is a case-sensitive prefix: "PORT" finds "PORT 127,0,0,1,195,80".
std::string ScriptedFtpSession::answerUntil(const std::string& verb)
{
    for (;;) {
        const std::string line = command();
        if (line.empty() || line.compare(0, verb.size(), verb) == 0)
            return line;
        reply("200 ok");
    }
}

// Only builds the reply text; the script sends it with reply(), when and if it wants to. A second
// call replaces the first listener.
std::string ScriptedFtpSession::listenData(const char* ip)
{
    if (m_dataListener >= 0)
        close(m_dataListener);
    m_dataListener = listenOn(ip);
    const int port = m_dataListener >= 0 ? portOf(m_dataListener) : 0;
    unsigned a[4] = {};
    std::sscanf(ip, "%u.%u.%u.%u", &a[0], &a[1], &a[2], &a[3]);
    char text[128];
    // The port travels as high and low byte: 50000 becomes 195,80, as 195 * 256 + 80 = 50000.
    std::snprintf(text, sizeof(text), "227 Entering Passive Mode (%u,%u,%u,%u,%d,%d).", a[0], a[1], a[2], a[3],
                  port >> 8, port & 255);
    return text;
}

// The caller owns the returned descriptor. The listener stays open, so a further call can take
// another connection.
int ScriptedFtpSession::acceptData(int ms)
{
    if (m_dataListener < 0 || !readable(m_dataListener, ms))
        return -1;
    return accept4(m_dataListener, nullptr, nullptr, SOCK_CLOEXEC);
}

bool ScriptedFtpSession::dataListenerSawConnection(int ms)
{
    const int fd = acceptData(ms);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

int ScriptedFtpSession::connectFrom(const char* fromIp, const std::string& portCommand)
{
    unsigned v[6] = {};
    if (std::sscanf(portCommand.c_str(), "PORT %u,%u,%u,%u,%u,%u", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        return -1;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, fromIp, &from.sin_addr);
    // Binding before connecting fixes the source address the client sees, so a script can come
    // from another loopback address than the control connection.
    bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from));
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl((v[0] << 24) | (v[1] << 16) | (v[2] << 8) | v[3]);
    to.sin_port = htons(static_cast<uint16_t>(v[4] * 256 + v[5]));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

ScriptedFtpServer::ScriptedFtpServer(Script script)
    : m_script(std::move(script))
{
    m_listener = listenOn("127.0.0.1");
    m_port = portOf(m_listener);
    // Started last: serve() uses the listener, and port() has to be right as soon as the
    // constructor returns.
    m_thread = std::thread([this] { serve(); });
}

// The order matters: raise the flag, wake a script that is waiting for its client, join, and only
// then close the listener that the thread polls.
ScriptedFtpServer::~ScriptedFtpServer()
{
    m_stop.store(true);
    const int session = m_session.load();
    // shutdown() makes the script's pending read end without freeing the descriptor, which the
    // thread still uses and closes itself.
    if (session >= 0)
        shutdown(session, SHUT_RDWR);
    m_thread.join();
    close(m_listener);
}

// Plays one connection at a time; a second client waits in the listen queue until the script
// returns. The 50 ms poll bounds how long an idle thread takes to notice m_stop.
void ScriptedFtpServer::serve()
{
    while (!m_stop.load()) {
        if (!readable(m_listener, 50))
            continue;
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        m_session.store(fd);
        {
            ScriptedFtpSession session(fd, &m_commands, &m_mutex);
            m_script(session);
        }
        // Cleared before close(), since the system may give a closed number to another socket.
        m_session.store(-1);
        close(fd);
    }
}

QByteArray ScriptedFtpServer::address() const
{
    return "127.0.0.1:" + QByteArray::number(m_port);
}

// Returns a copy taken under the lock, so the caller can walk it while the script goes on
// appending.
QStringList ScriptedFtpServer::commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

bool ScriptedFtpServer::hasCommand(const QString& prefix) const
{
    for (const QString& c : commands())
        if (c.startsWith(prefix))
            return true;
    return false;
}

// ----- HTTP(S) ----------------------------------------------------------------

HttpTestServer::HttpTestServer(const TestCertificate& certificate)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    const auto certs = QSslCertificate::fromPath(certificate.crt);
    QFile keyFile(certificate.key);
    keyFile.open(QIODevice::ReadOnly);
    // value(0) gives a null certificate when the file yields none, where at(0) would be out of
    // range.
    config.setLocalCertificate(certs.value(0));
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_secure.setSslConfiguration(config);
    m_plain.listen(QHostAddress::LocalHost, 0);
    m_secure.listen(QHostAddress::LocalHost, 0);
    connect(&m_plain, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = m_plain.nextPendingConnection())
            serve(s);
    });
    // A socket gets into this queue after its TLS handshake, so a client that turns the
    // certificate down leaves nothing in requests().
    connect(&m_secure, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = m_secure.nextPendingConnection())
            serve(s);
    });
}

// The path must equal the request's target exactly, any query string included. A later reply for
// the same path replaces the earlier one.
void HttpTestServer::setReply(const QString& path, const Reply& reply)
{
    m_replies.insert(path, reply);
}

// The path follows the port directly, so it has to start with a slash.
QString HttpTestServer::httpUrl(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_plain.serverPort()).arg(path);
}

QString HttpTestServer::httpsUrl(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_secure.serverPort()).arg(path);
}

HttpTestServer::Reply httpReply(int status, const QByteArray& body)
{
    HttpTestServer::Reply r;
    r.status = status;
    r.body = body;
    return r;
}

HttpTestServer::Reply silentReply()
{
    HttpTestServer::Reply r;
    r.silent = true;
    return r;
}

QString HttpTestServer::httpsBase() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_secure.serverPort());
}

// Collects one request across as many readyRead signals as it takes, records it and picks the
// reply. The buffer is shared with the lambda and so lives as long as the socket's connection to
// it; the socket deletes itself on disconnect.
void HttpTestServer::serve(QTcpSocket* socket)
{
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = QString::fromLatin1(first.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // A missing Content-Length counts as 0, so such a request is complete at the blank line.
        // With the head ending at 100 and a length of 20, this waits for 124 bytes.
        if (buffer->size() < headEnd + 4 + length)
            return;
        request.body = buffer->mid(headEnd + 4, length);
        buffer->clear();
        // Recorded before a reply is chosen, so requests that get a 404 or no answer at all are
        // counted too.
        m_requests.append(request);
        const Reply reply = m_replies.value(request.path, Reply{404, "missing", {}, false, -1, false});
        if (reply.silent)
            return;
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, socket, [this, socket, reply] { answer(socket, reply); });
        else
            answer(socket, reply);
    });
}

// Writes the head, then the body whole or in chunks, and closes. A stalled reply stops after the
// head and keeps the connection open, so only the client can end it.
void HttpTestServer::answer(QTcpSocket* socket, const Reply& reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
    for (const auto& h : reply.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (reply.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " +
                QByteArray::number(reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (reply.stall)
        return;
    if (reply.chunked) {
        // Each chunk is led by its size in hex: a body of 2500 bytes goes out as 3e8, 3e8 and 1f4.
        // The zero chunk after the loop marks the end.
        for (qint64 at = 0; at < reply.body.size(); at += 1000) {
            const QByteArray piece = reply.body.mid(at, 1000);
            socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        }
        socket->write("0\r\n\r\n");
    } else {
        socket->write(reply.body);
    }
    // Closes once the written data has gone out. If announcedLength exceeds the body, the client
    // sees the connection end too early.
    socket->disconnectFromHost();
}

UrlRecorder::UrlRecorder()
{
    // Qt calls the handler by its name, so the slot must stay called "open" and take a QUrl.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
}

UrlRecorder::~UrlRecorder()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

MessageBoxRecorder::MessageBoxRecorder()
{
    // The labels are looked up by object name, which has to match the names in the message box. A
    // missing label adds an empty string, so titles and texts keep the same indexes. choice is
    // read when a box asks, so a test may change it between boxes.
    OrvoMessageBox::setAnswerProvider([this](OrvoMessageBox& box) {
        const auto* title = box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelTitle"));
        const auto* text = box.findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"));
        titles.append(title ? title->text() : QString());
        texts.append(text ? text->text() : QString());
        return choice;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // The provider holds a pointer to this object and must not outlive it.
    OrvoMessageBox::setAnswerProvider({});
}

namespace {
// Kept at file level because a Qt message handler is a plain function with no object attached.
QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        // The lock ends before the message is passed on: a previous handler that logs would come
        // back here and block on the same mutex.
        QMutexLocker lock(&logMutex);
        logLines.append(QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + text);
    }
    if (previousHandler && type != QtDebugMsg)
        previousHandler(type, context, text);
}
}  // namespace

LogRecorder::LogRecorder()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kestova.*.debug=true"));
    previousHandler = qInstallMessageHandler(recordMessage);
}

LogRecorder::~LogRecorder()
{
    // The handler goes first, so that no message is added after the lines are cleared.
    qInstallMessageHandler(previousHandler);
    QLoggingCategory::setFilterRules(QString());
    QMutexLocker lock(&logMutex);
    logLines.clear();
}

QString LogRecorder::all() const
{
    QMutexLocker lock(&logMutex);
    return logLines.join(QLatin1Char('\n'));
}

OrvoCredentialStore::Result MemoryCredentialStore::readSecret(const QString& key, QString* value, QString*)
{
    // Counts lookups that find nothing as well.
    ++reads;
    if (!secrets.contains(key))
        return Result::NotFound;
    *value = secrets.value(key);
    return Result::Found;
}

bool MemoryCredentialStore::writeSecret(const QString& key, const QString& value, QString* error)
{
    // A refused write leaves the map untouched, so an earlier secret can still be read.
    if (refuseWrites) {
        if (error)
            *error = QStringLiteral("store locked");
        return false;
    }
    secrets.insert(key, value);
    return true;
}

OfflinePrinters::OfflinePrinters(int count, int first, bool samePort)
{
    int port = 0;
    for (int i = 0; i < count; ++i) {
        const QByteArray ip = "127.0.0." + QByteArray::number(first + i);
        const int bound = listen(ip, samePort ? port : 0);
        if (bound <= 0)
            continue;
        if (samePort)
            port = bound;
        m_ips.append(QString::fromLatin1(ip));
        m_ports.append(bound);
    }
}

OfflinePrinters::~OfflinePrinters()
{
    for (int fd : m_fillers)
        close(fd);
    for (int fd : m_listeners)
        close(fd);
}

// Returns the bound port, or 0.
int OfflinePrinters::listen(const QByteArray& ip, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(port));
    inet_pton(AF_INET, ip.constData(), &addr.sin_addr);
    // On Linux a backlog of 0 still leaves room for one connection. Nothing ever accepts, so the
    // fillers below use up that room and later connects get no answer.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 0) != 0) {
        close(fd);
        return 0;
    }
    socklen_t len = sizeof(addr);
    // Puts the port that was really bound into addr, which the fillers then connect to.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect beyond the full queue would hang here too. The
        // descriptors stay open to keep the queue full.
        const int c = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        m_fillers.push_back(c);
    }
    m_listeners.push_back(fd);
    return ntohs(addr.sin_port);
}

void removeUserPrinters(const QString& type)
{
    OrvoPrinterConfigManager* store = OrvoPrinterConfigManager::instance();
    store->createConfigFile();
    store->reload();
    // hasPrinter() decides what stays: an entry it reports is kept, the others are deleted.
    for (const OrvoPrinterProperty& p : store->getPrinters(type))
        if (!store->hasPrinter(type, p.sn))
            store->deletePrinter(type, p.sn);
    store->reload();
}

bool addUserPrinter(const QString& type, const QString& sn, const QString& alias, const QString& ip)
{
    // Starts from the store's properties for the type, so fields other than the four set here keep
    // the values found there.
    OrvoPrinterProperty p = OrvoPrinterConfigManager::instance()->getPrinterProperty(type);
    p.type = type;
    p.sn = sn;
    p.alias = alias;
    p.ip = ip;
    return OrvoPrinterConfigManager::instance()->addPrinter(p) != 0;
}
