#include "slicing/OrvoWorkFolder.h"

#include "slicing/OrvoSlicingLog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

const QString OrvoWorkFolder::kLockFileName = QStringLiteral(".lock");

namespace {

// "tmp" and the stamp, with "-k" when two exports began in one millisecond.
const QRegularExpression kFolderName(QStringLiteral("^tmp\\d{17}(-\\d+)?$"));

std::unique_ptr<QLockFile> lockFileIn(const QString& folder)
{
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + OrvoWorkFolder::kLockFileName);
    // Only a lock whose process has gone is stale, however long an export runs.
    lock->setStaleLockTime(0);
    return lock;
}

// A folder's time changes with every file made in it, its lock file first.
bool recentlyChanged(const QFileInfo& folder)
{
    return qAbs(folder.lastModified().secsTo(QDateTime::currentDateTime())) < OrvoWorkFolder::kUnlockedGraceSeconds;
}

}  // namespace

OrvoWorkFolder::OrvoWorkFolder(QString path, std::unique_ptr<QLockFile> lock)
    : m_path(std::move(path)), m_lock(std::move(lock))
{
}

OrvoWorkFolder::~OrvoWorkFolder()
{
    // The lock goes last, so no cleaner takes the folder while it empties.
    QDir folder(m_path);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == kLockFileName)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    m_lock->unlock();
    folder.removeRecursively();
}

std::unique_ptr<OrvoWorkFolder> OrvoWorkFolder::create(const QString& base, QString* error)
{
    const QString stamped =
        base + QStringLiteral("/tmp") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    // Two exports started in the same millisecond get folders of their own.
    QString folder = stamped;
    for (int k = 1; QFileInfo::exists(folder); ++k)
        folder = stamped + QLatin1Char('-') + QString::number(k);
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
        return nullptr;
    }
    std::unique_ptr<QLockFile> lock = lockFileIn(folder);
    if (!lock->tryLock(0)) {
        if (error)
            *error = QStringLiteral("the folder %1 could not be locked").arg(QDir::toNativeSeparators(folder));
        QDir(folder).removeRecursively();
        return nullptr;
    }
    return std::unique_ptr<OrvoWorkFolder>(new OrvoWorkFolder(folder, std::move(lock)));
}

int OrvoWorkFolder::removeAbandoned(const QString& base)
{
    int removed = 0;
    const QFileInfoList folders = QDir(base).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders) {
        if (!kFolderName.match(folder.fileName()).hasMatch())
            continue;
        const bool hasLock = QFileInfo::exists(folder.filePath() + QLatin1Char('/') + kLockFileName);
        if (!hasLock && recentlyChanged(folder))
            continue;
        // Taken only from a process that is gone (or from nobody).
        std::unique_ptr<QLockFile> lock = lockFileIn(folder.filePath());
        if (!lock->tryLock(0))
            continue;
        lock->unlock();
        QDir(folder.filePath()).removeRecursively();
        ++removed;
        qCInfo(lcSlicing) << "removed an abandoned export folder:" << folder.filePath();
    }
    return removed;
}
