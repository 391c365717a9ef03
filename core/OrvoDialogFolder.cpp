/*
 * Reads the saved folder afresh on each call through a default QSettings, which needs the
 * application's names set first; home is the last resort.
 */
#include "core/OrvoDialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString OrvoDialogFolder::start()
{
    const QString working = QSettings().value(QStringLiteral("WorkingDir")).toString();
    if (!working.isEmpty() && QFileInfo(working).isDir())
        return working;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}
