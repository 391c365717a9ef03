// A job that never polls its cancel flag: the closing program ends at the
// teardown bound with exit code 0 and keeps its settings.
#include "app/OrvoThreadTeardown.h"
#include "common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>

namespace {

// Starts a sibling program as a real process, with its home, config and data folders pointed into
// a temporary directory, and times how long it lives after reporting that it is closing. The clock
// starts only once that line has been read, so start-up does not count towards the bound.
TEST(ThreadTeardown, JobThatNeverPollsEndsTheProcessAtTheBound)
{
    const QString home = TestEnvironment::makeTempDir(QStringLiteral("deafjob"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(TestEnvironment::siblingProgram(QStringLiteral("workspace_probe")), QStringList());
    ASSERT_TRUE(probe.waitForStarted(10000));
    probe.setReadChannel(QProcess::StandardError);
    QByteArray log;
    // Output can arrive in pieces, so it is collected until the whole line is there. A failed 30 s
    // wait or 1000 reads ends the loop.
    for (int reads = 0; !log.contains("closing\n") && reads < 1000 && probe.waitForReadyRead(30000); ++reads)
        log += probe.readAll();
    ASSERT_TRUE(log.contains("closing\n")) << log.toStdString();
    QElapsedTimer sinceClose;
    sinceClose.start();
    ASSERT_TRUE(probe.waitForFinished(40000)) << "the deaf job held the process past the bound";
    const qint64 elapsed = sinceClose.elapsed();
    log += probe.readAll();

    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("did not stop within")) << log.toStdString();
    // The clock starts when this process reads the line, a little after the probe wrote it, so the
    // measured time may fall short of the bound; 500 ms covers that.
    EXPECT_GE(elapsed, OrvoThreadTeardown::kWaitMs - 500) << "the job gets its full bound to notice";
    QSettings kept(home + QStringLiteral("/config/KestovaProbe/WorkspaceProbe.conf"), QSettings::IniFormat);
    EXPECT_EQ(kept.value(QStringLiteral("probe/marker")).toString(), QStringLiteral("kept"));
}

}  // namespace
