#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QWidget;

// The application object of a program that runs once per user. The first
// start listens on a per-user local socket; a later start finds it there and
// hands its message over instead of opening a second window.
//
// A message travels as a 4-byte big-endian length and that many UTF-8 bytes
// (at most kMaxMessageBytes); the receiver answers one acknowledgement byte
// once it has taken the message, so sendMessage reports true only for a
// message the running instance really received.
class OrvoSingleApplication : public QApplication
{
    Q_OBJECT

public:
    static constexpr int kMaxMessageBytes = 1 << 20;
    static constexpr int kConnectionTimeoutMs = 5000;

    OrvoSingleApplication(int &argc, char **argv, bool guiEnabled = true);
    ~OrvoSingleApplication() override;

    // True when another instance of the program already owns the channel.
    bool isRunning() const { return m_running; }
    // True when this instance listens for later starts.
    bool isListening() const;

    // Delivers the message to the running instance and waits for its
    // acknowledgement, at most timeoutMs. Returns false with a reason in
    // lastError() otherwise.
    bool sendMessage(const QString &message, int timeoutMs);
    QString lastError() const { return m_lastError; }

    void setActivationWindow(QWidget *window, bool activateOnMessage = true);

    // Stops listening so that a new start becomes the instance at once.
    void closeChannel();

    // The channel's name, per user, in the runtime folder.
    static QString channelName();

public Q_SLOTS:
    void activateWindow();

Q_SIGNALS:
    void messageReceived(const QString &message);

private:
    void claimChannel();
    bool probeRunningInstance();
    void listen();
    void acceptConnections();
    void readMessage(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    QPointer<QWidget> m_activationWindow;
    bool m_activateOnMessage = false;
    bool m_running = false;
    QString m_lastError;
};
