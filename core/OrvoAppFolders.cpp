/*
 * Resolves folder keys to paths under the documents, application-data and executable locations,
 * and reads or writes two values in the user settings. getDir first creates the standard folders
 * and then looks up the key; both steps use the same path helpers, so the folder created is the
 * folder returned. Each settings function opens its own QSettings object and group.
 */
#include "core/OrvoAppFolders.h"

#include "core/detail/OrvoCoreLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>

namespace {

const QString kEditionFolder = QStringLiteral("ORVO Dental");
const QString kAppVersion = QStringLiteral("VERSION:1.2.0.5");

QString documentsBase()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString appDataBase()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString joined(const QString& base, const QString& rest)
{
    return base + QLatin1Char('/') + rest;
}

QString modelsDir() { return joined(documentsBase(), kEditionFolder + QStringLiteral("/Models")); }
QString reportsDir() { return joined(documentsBase(), kEditionFolder + QStringLiteral("/Reports")); }
QString logsDir() { return joined(appDataBase(), QStringLiteral("Logs")); }
QString settingsDir() { return joined(appDataBase(), QStringLiteral("Settings")); }
QString tempDir() { return joined(appDataBase(), QStringLiteral("Temp")); }

void createStandardFolders()
{
    // Without a base location the folders would land at the filesystem root.
    const bool haveDocuments = !documentsBase().isEmpty();
    const bool haveAppData = !appDataBase().isEmpty();
    const struct
    {
        bool baseKnown;
        QString path;
    } folders[] = {{haveDocuments, modelsDir()}, {haveDocuments, reportsDir()}, {haveAppData, logsDir()},
                   {haveAppData, settingsDir()}, {haveAppData, tempDir()}};
    for (const auto& folder : folders)
        if (folder.baseKnown)
            QDir().mkpath(folder.path);  // a folder that cannot be made is simply absent
}

QString folderForKey(const QString& key)
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    // This key and the next lead to the executable's location and are not among the folders
    // createStandardFolders makes.
    if (key == QLatin1String("APPLICATION_DIR"))
        return joined(exeDir, kEditionFolder);
    if (key == QLatin1String("EXECUTABLE_DIR"))
        return exeDir;
    if (key == QLatin1String("CREATE_DIR"))
        return tempDir();
    if (key == QLatin1String("DOCUMENTS_DIR"))
        return modelsDir();
    if (key == QLatin1String("REPORTS_DIR"))
        return reportsDir();
    if (key == QLatin1String("LOG_DIR"))
        return logsDir();
    if (key == QLatin1String("SETTING_DIR"))
        return settingsDir();
    // QDir takes an empty path as the current directory, which is how getDir ends there for an
    // unknown key.
    return QString();
}

QString showHelloKey()
{
    return kAppVersion.mid(8) + QStringLiteral("_showHello");
}

}  // namespace

QString getDir(const QString& key)
{
    createStandardFolders();
    return QDir(folderForKey(key)).absolutePath();
}

quint64 getDiskFreeSpaceMB(const QString& path)
{
    const QStorageInfo volume(path);
    // A negative count would become a huge number in the unsigned cast below, so it is treated as
    // a failed query.
    if (path.isEmpty() || !volume.isValid() || !volume.isReady() || volume.bytesFree() < 0) {
        qCWarning(lcCore, "WARNING: Call to GetDiskFreeSpaceEx() failed.");
        return 0;
    }
    // The shift divides by 1,048,576 and rounds down: 3,000,000 bytes give 2, and less than one
    // MiB gives 0, the same value as a failure.
    return static_cast<quint64>(volume.bytesFree()) >> 20;
}

bool isWhiteRgb(const unsigned char* rgb)
{
    return rgb[0] == 0xFF && rgb[1] == 0xFF && rgb[2] == 0xFF;
}

QString readDeviceModel()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Device"));
    return settings.value(QStringLiteral("Model"), QStringLiteral("TOLK")).toString();
}

void setShowHello(bool show)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("DESKTOP"));
    const QString key = showHelloKey();
    // Once false is stored, a later true changes nothing, while false replaces a stored true.
    if (!show || !settings.contains(key))
        settings.setValue(key, show);
}
