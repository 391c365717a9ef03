#include "TestEnvironment.h"

#include <QDir>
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

QString makeTempDir(const QString& hint)
{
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

}  // namespace TestEnvironment
