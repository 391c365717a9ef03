/*
 * Builds slice file names and keeps the folder of the last save in QSettings. rememberFolderOf()
 * writes the key that rememberedFolder() reads, and saveDialogFolder() adds a check that the
 * folder still exists.
 */
#include "slicing/OrvoSliceFileName.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

const QString OrvoSliceFileName::Suffix = QStringLiteral(".oslr");

namespace {
const QString SaveGroup = QStringLiteral("FILESAVEPATH");
const QString SaveKey = QStringLiteral("FILESAVEPATH/filePath");
}  // namespace

QString OrvoSliceFileName::defaultName(const QString& sceneName, const QString& deviceType)
{
    QString name = sceneName;
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return name + QLatin1Char('-') + deviceType + Suffix;
}

QString OrvoSliceFileName::withSliceSuffix(const QString& name)
{
    if (name.endsWith(Suffix))
        return name;
    // Only the letter case differs here, so cutting the suffix length is exact: "part.OSLR"
    // becomes "part.oslr" and not "part.OSLR.oslr".
    if (name.endsWith(Suffix, Qt::CaseInsensitive))
        return name.left(name.size() - Suffix.size()) + Suffix;
    return name + Suffix;
}

QString OrvoSliceFileName::rememberedFolder(const QString& fallback)
{
    QSettings settings;
    return settings.contains(SaveKey) ? settings.value(SaveKey).toString() : fallback;
}

QString OrvoSliceFileName::saveDialogFolder()
{
    const QString remembered = rememberedFolder(QString());
    // A folder deleted or unmounted since the last save fails isDir() and falls through to the
    // documents folder.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered.endsWith(QLatin1Char('/')) ? remembered : remembered + QLatin1Char('/');
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
}

void OrvoSliceFileName::rememberFolderOf(const QString& path)
{
    QSettings settings;
    // The file name is dropped: "/jobs/a/x.oslr" is stored as "/jobs/a/".
    settings.setValue(SaveKey, QFileInfo(path).absolutePath() + QLatin1Char('/'));
}

void checkSliceSuffix(QString& mode, QString& name)
{
    // mode is both switch and result: in the other branch it is passed as the fallback, so it
    // keeps its value when no folder is stored.
    if (mode == QLatin1String("checkSliceSuffix"))
        name = OrvoSliceFileName::withSliceSuffix(name);
    else
        mode = OrvoSliceFileName::rememberedFolder(mode);
}
