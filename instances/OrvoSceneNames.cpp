/*
 * Builds short names for a scene from file paths: a project path wins when there is one, otherwise
 * the model file names are joined until a length limit is reached and the rest is given as a
 * count.
 */
#include "instances/OrvoSceneNames.h"

#include <QFileInfo>

QStringList OrvoSceneNames::distinctPaths(const OrvoInstanceRecordList& records)
{
    QStringList paths;
    for (const auto& record : records) {
        // Paths are compared as exact strings, and records must not be null.
        if (!paths.contains(record->sourcePath))
            paths.append(record->sourcePath);
    }
    return paths;
}

QString OrvoSceneNames::modelName(const QString& sourcePath)
{
    return QFileInfo(sourcePath).completeBaseName();
}

QString OrvoSceneNames::shorten(const QString& name, int limit)
{
    if (name.size() <= limit)
        return name;
    // The result has 11 + 3 + 6 = 20 characters whatever the limit, so a 41-character name cut for
    // the limit of 40 also drops to 20.
    return name.left(11) + QStringLiteral("...") + name.right(6);
}

QString OrvoSceneNames::title(const QString& scenePath, const QStringList& modelPaths)
{
    if (!scenePath.isEmpty())
        return shorten(QFileInfo(scenePath).fileName(), kTitleLimit);
    QString result;
    for (int i = 0; i < modelPaths.size(); ++i) {
        const QString name = QFileInfo(modelPaths.at(i)).fileName();
        if (i == 0) {
            result = shorten(name, kTitleLimit);
            continue;
        }
        // The separator is not counted. With four names of 5 characters, three fit (19 in all) and
        // the fourth becomes ", and 1 more".
        if (name.size() + result.size() >= kTitleLimit) {
            result += QStringLiteral(", and %1 more").arg(modelPaths.size() - i);
            break;
        }
        result += QStringLiteral(", ") + name;
    }
    return result;
}

QString OrvoSceneNames::fileName(const QString& scenePath, const QStringList& modelPaths)
{
    if (!scenePath.isEmpty())
        return shorten(QFileInfo(scenePath).completeBaseName(), kFileNameLimit);
    QString result;
    for (int i = 0; i < modelPaths.size(); ++i) {
        const QString part = shorten(QFileInfo(modelPaths.at(i)).completeBaseName(), kFileNameLimit);
        // Cannot be true for the first part, since shorten returns at most 40 characters here, so
        // the result never starts with the count.
        if (part.size() + result.size() > kFileNameLimit) {
            result += QStringLiteral("_and_%1_more").arg(modelPaths.size() - i);
            break;
        }
        if (!result.isEmpty())
            result += QLatin1Char('_');
        result += part;
    }
    return result;
}
