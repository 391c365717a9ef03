/*
 * Lets later starts of the program find the first one and hand it a message over a local socket.
 * The constructor probes the channel and listens on it if nobody answers. A message travels as a
 * four-byte length and UTF-8 text, and the receiver replies with one byte before it emits the
 * message. Both sides work with deadlines, so a silent partner cannot hold the other for good.
 */
#include "app/OrvoSingleApplication.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

Q_LOGGING_CATEGORY(lcInstance, "kestova.app.instance")

namespace {

constexpr char kAck = 'A';
constexpr int kProbeTimeoutMs = 1000;

// Runs a local event loop until `done` is true or the time is up; the caller
// is not a window's thread of events yet (start-up) or has none to keep
// responsive (a second start about to exit).
template <class Done>
bool waitUntil(QLocalSocket &socket, int timeoutMs, Done done)
{
    // Tested before the loop starts, since a signal that has already been emitted would not wake
    // it.
    if (done())
        return true;
    // A connect that failed at once (no server) reports before we listen.
    if (socket.state() == QLocalSocket::UnconnectedState)
        return false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    auto check = [&] {
        if (done())
            loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, check);
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, check);
    QObject::connect(&socket, &QLocalSocket::bytesWritten, &loop, check);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // User input is held back, so no click or key press is handled in the middle of the wait.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends on timeout, error or disconnection, so the condition itself decides the
    // result. A reply that arrived just before the disconnection still counts.
    return done();
}

// The length counts the UTF-8 bytes, not the characters: "Hi" becomes 00 00 00 02 48 69.
QByteArray framed(const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(quint32(utf8.size()), frame.data());
    return frame + utf8;
}

} // namespace

// Qt 6 has no console-only QApplication; the flag is kept for callers.
OrvoSingleApplication::OrvoSingleApplication(int &argc, char **argv, bool guiEnabled)
    : QApplication(argc, argv)
{
    Q_UNUSED(guiEnabled)
    claimChannel();
}

OrvoSingleApplication::~OrvoSingleApplication()
{
    closeChannel();
}

QString OrvoSingleApplication::channelName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The name is computed anew on every call, so the organization and application names must be
    // set before the constructor runs and stay the same. Otherwise sendMessage would look for
    // another channel than the one claimed. The hash makes them a fixed 16 characters that fit a
    // file name.
    const QByteArray id = QCryptographicHash::hash(
        (QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName()).toUtf8(),
        QCryptographicHash::Sha1).toHex().left(16);
    return folder + QStringLiteral("/kestova-") + QString::fromLatin1(id);
}

bool OrvoSingleApplication::isListening() const
{
    return m_server && m_server->isListening();
}

void OrvoSingleApplication::claimChannel()
{
    const QString name = channelName();
    // Two starts at the same moment must not both decide to listen.
    QLockFile lock(name + QStringLiteral(".lock"));
    // A lock file older than 10 seconds counts as left behind and may be taken over.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(kConnectionTimeoutMs))
        qCWarning(lcInstance) << "Could not lock the instance channel; checking without the lock";
    // The lock is held through the probe and the listening and released when this method returns.
    // Released between the two, it would let a second start also find nobody.
    m_running = probeRunningInstance();
    if (!m_running)
        listen();
}

bool OrvoSingleApplication::probeRunningInstance()
{
    QLocalSocket socket;
    socket.connectToServer(channelName());
    waitUntil(socket, kProbeTimeoutMs, [&] { return socket.state() == QLocalSocket::ConnectedState; });
    if (socket.state() == QLocalSocket::ConnectedState) {
        // The probe sends no message; the running instance sees a connection that closes again and
        // deletes its socket.
        socket.abort();
        return true;
    }
    // A socket file nobody answers on is what a crashed instance leaves.
    if (socket.error() == QLocalSocket::ConnectionRefusedError)
        QLocalServer::removeServer(channelName());
    return false;
}

void OrvoSingleApplication::listen()
{
    m_server = new QLocalServer(this);
    // Restricts the channel to the same user; it has to be set before listen to take effect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(channelName())) {
        // A leftover socket file can make the first attempt fail, so it is removed and listening
        // is tried once more. If that fails too, the server object stays but isListening reports
        // false.
        QLocalServer::removeServer(channelName());
        if (!m_server->listen(channelName())) {
            qCWarning(lcInstance) << "Cannot listen for later starts, running alone:" << m_server->errorString();
            return;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &OrvoSingleApplication::acceptConnections);
}

void OrvoSingleApplication::closeChannel()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

void OrvoSingleApplication::acceptConnections()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        // As a child of the socket the timer is deleted with it, and readMessage can find it
        // there.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] {
            qCWarning(lcInstance) << "Dropped a later start that did not send its message in time";
            socket->abort();
            socket->deleteLater();
        });
        deadline->start(kConnectionTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Runs again whenever bytes arrive and takes nothing out until the frame is complete. A message of
// 300 bytes is left in the buffer until 304 are there.
void OrvoSingleApplication::readMessage(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < 4)
        return;
    uchar head[4];
    // Peeking leaves the length in the buffer for the next call if the text is still incomplete.
    socket->peek(reinterpret_cast<char *>(head), 4);
    const quint32 length = qFromBigEndian<quint32>(head);
    // Checked before waiting for the text. The bound also keeps the sum of 4 and the length from
    // wrapping around in 32 bits.
    if (length > quint32(kMaxMessageBytes)) {
        qCWarning(lcInstance) << "Dropped a message of" << length << "bytes from a later start";
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < qint64(4 + length))
        return;
    // The message is complete, so the deadline must no longer drop the connection.
    if (auto *deadline = socket->findChild<QTimer *>())
        deadline->stop();
    socket->read(4);
    const QByteArray bytes = socket->read(length);
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString message = decode(bytes);
    if (decode.hasError()) {
        qCWarning(lcInstance) << "Dropped a message from a later start that is not UTF-8";
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The reply goes out before the message is emitted, so slow work in a receiver does not run
    // into the sender's timeout.
    socket->write(&kAck, 1);
    socket->flush();
    // Closes once pending bytes are written; the disconnected signal then deletes the socket.
    socket->disconnectFromServer();
    Q_EMIT messageReceived(message);
    if (m_activateOnMessage)
        activateWindow();
}

bool OrvoSingleApplication::sendMessage(const QString &message, int timeoutMs)
{
    m_lastError.clear();
    const QByteArray frame = framed(message);
    if (frame.size() - 4 > kMaxMessageBytes) {
        m_lastError = QStringLiteral("the message is longer than %1 bytes").arg(kMaxMessageBytes);
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(channelName());
    QElapsedTimer clock;
    clock.start();
    // Connecting and waiting for the reply share one time limit: if connecting took 200 of 1000
    // ms, 800 are left for the reply.
    auto remaining = [&] { return qMax(0, timeoutMs - int(clock.elapsed())); };
    if (!waitUntil(socket, remaining(), [&] { return socket.state() == QLocalSocket::ConnectedState; })) {
        m_lastError = QStringLiteral("cannot reach the running instance: ") + socket.errorString();
        return false;
    }
    // This fills the socket's buffer; what is not sent at once goes out while the wait below runs
    // its event loop.
    socket.write(frame);
    const bool acknowledged = waitUntil(socket, remaining(), [&] {
        return socket.bytesAvailable() > 0;
    });
    char reply = 0;
    // A connection closed without a reply ends here as well, possibly before the time is up.
    if (!acknowledged || socket.read(&reply, 1) != 1 || reply != kAck) {
        m_lastError = QStringLiteral("the running instance did not answer within %1 ms").arg(timeoutMs);
        socket.abort();
        return false;
    }
    return true;
}

void OrvoSingleApplication::setActivationWindow(QWidget *window, bool activateOnMessage)
{
    m_activationWindow = window;
    m_activateOnMessage = activateOnMessage;
}

void OrvoSingleApplication::activateWindow()
{
    if (!m_activationWindow)
        return;
    // Clears the minimized bit alone, so a window that was maximized comes back maximized.
    m_activationWindow->setWindowState(m_activationWindow->windowState() & ~Qt::WindowMinimized);
    m_activationWindow->raise();
    m_activationWindow->activateWindow();
}
