/*
 * Derives the test paths from the environment, a compile-time folder and the program's own
 * location, and offers a wait that keeps events running. The sandbox variable must be set before a
 * path below the sandbox is asked for.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdlib>

namespace TestEnvironment {

QString sandboxRoot()
{
    return QString::fromLocal8Bit(qgetenv("KESTOVA_TEST_SANDBOX"));
}

QString dataDir()
{
    return QStringLiteral(KESTOVA_TEST_DATA_DIR);
}

QString sourceDir()
{
    // Goes up two levels: /x/tests/data becomes /x.
    return QDir::cleanPath(dataDir() + QStringLiteral("/../.."));
}

QString siblingProgram(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

QString makeTempDir(const QString& hint)
{
    // Eight random hex digits keep folders with the same hint apart.
    const QString name = (hint.isEmpty() ? QStringLiteral("tmp") : hint) + QLatin1Char('-')
                         + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString path = sandboxRoot() + QStringLiteral("/work/") + name;
    QDir().mkpath(path);
    return path;
}

bool hasGlDisplay()
{
    return qEnvironmentVariableIsSet("KESTOVA_TEST_GL") && qEnvironmentVariableIsSet("DISPLAY");
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition met during the last round still counts.
    return done();
}

}  // namespace TestEnvironment
