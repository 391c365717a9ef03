// Two real processes on the per-user channel: the first serves, later ones
// send. Each test process has its own sandbox and so its own channel.
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <memory>

namespace {

class ProbeServer
{
public:
    ProbeServer()
    {
        m_process.setProgram(TestEnvironment::siblingProgram(QStringLiteral("instance_probe")));
        m_process.setArguments({QStringLiteral("serve")});
        m_process.start();
    }
    ~ProbeServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGCONT);
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool waitForLine(const QByteArray &line, int timeoutMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (m_output.contains(line))
                return true;
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
        }
        return m_output.contains(line);
    }

    void signal(int sig) { ::kill(pid_t(m_process.processId()), sig); }
    void killHard()
    {
        signal(SIGKILL);
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

struct SendResult
{
    int exitCode;
    qint64 elapsedMs;
};

SendResult send(const QString &message)
{
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(TestEnvironment::siblingProgram(QStringLiteral("instance_probe")), {QStringLiteral("send"), message});
    p.waitForFinished(20000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, clock.elapsed()};
}


} // namespace

TEST(SingleInstance, LaterStartDeliversItsMessageAndIsAcknowledged)
{
    EXPECT_EQ(send("nobody").exitCode, 2) << "with no instance the sender is alone";
    ProbeServer server;
    ASSERT_TRUE(server.waitForLine("listening"));
    EXPECT_EQ(send(QString::fromUtf8("/m/a.stl?/m/ü.obj")).exitCode, 0);
    EXPECT_TRUE(server.waitForLine(QString::fromUtf8("message:/m/a.stl?/m/ü.obj").toUtf8()));
}

// A crashed instance leaves its socket file; the next start must take over
// instead of sending into the void.
TEST(SingleInstance, StaleSocketOfAKilledInstanceIsTakenOver)
{
    {
        ProbeServer first;
        ASSERT_TRUE(first.waitForLine("listening"));
        first.killHard();
    }
    ProbeServer second;
    ASSERT_TRUE(second.waitForLine("listening")) << "the new start did not become the instance";
    EXPECT_EQ(send("again").exitCode, 0);
    EXPECT_TRUE(second.waitForLine("message:again"));
}

// A running instance that does not answer (stopped, hung) makes the sender
// fail within its time limit with exit status 1 rather than report success.
TEST(SingleInstance, StoppedInstanceMakesTheSenderFailAfterItsTimeLimit)
{
    ProbeServer server;
    ASSERT_TRUE(server.waitForLine("listening"));
    server.signal(SIGSTOP);
    const SendResult r = send("lost");
    server.signal(SIGCONT);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_GE(r.elapsedMs, 4500);
    EXPECT_LT(r.elapsedMs, 15000);
}

TEST(SingleInstance, GarbageClientsAreDroppedAndLaterStartsStillServed)
{
    ProbeServer server;
    ASSERT_TRUE(server.waitForLine("listening"));
    // The probe's channel lives in this test's runtime folder; find its socket.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString socketPath;
    for (const QString &entry : QDir(runtime).entryList({QStringLiteral("kestova-*")}, QDir::System))
        if (!entry.endsWith(QLatin1String(".lock")))
            socketPath = runtime + QLatin1Char('/') + entry;
    ASSERT_FALSE(socketPath.isEmpty());
    const QByteArray cases[] = {
        QByteArray("\xff\xff\xff\xff", 4) + "too long",  // length over the limit
        QByteArray("\x00\x00\x00\x02", 4) + "\xc3\x28",  // not UTF-8
        QByteArray("\x00\x00\x00\x10", 4) + "short",     // never completed
    };
    for (const QByteArray &bytes : cases) {
        QLocalSocket raw;
        raw.connectToServer(socketPath);
        ASSERT_TRUE(raw.waitForConnected(2000));
        raw.write(bytes);
        raw.waitForBytesWritten(2000);
        raw.waitForReadyRead(300);
        EXPECT_EQ(raw.bytesAvailable(), 0) << "garbage must not be acknowledged";
        raw.abort();
    }
    EXPECT_EQ(send("after garbage").exitCode, 0);
    EXPECT_TRUE(server.waitForLine("message:after garbage"));
}
