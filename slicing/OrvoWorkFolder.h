#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The folder one slice export keeps its layer spools in ("tmp<stamp>" below
// the temporary folder), with a lock file inside while the export lives. A
// process that dies (killed, out of power) leaves its folder behind; the
// next start removes every such folder that no living export holds.
class OrvoWorkFolder
{
public:
    ~OrvoWorkFolder();
    OrvoWorkFolder(const OrvoWorkFolder&) = delete;
    OrvoWorkFolder& operator=(const OrvoWorkFolder&) = delete;

    // A new folder below base, locked; null (with the system's reason in
    // `error`) when it cannot be made.
    static std::unique_ptr<OrvoWorkFolder> create(const QString& base, QString* error = nullptr);

    QString path() const { return m_path; }

    // Removes the work folders below base that are not held by a running
    // export: locked by a process that is gone, or left without a lock file
    // for longer than a folder takes to get one. Returns how many went.
    static int removeAbandoned(const QString& base);

    // A folder without a lock file that changed this recently may still be
    // getting one.
    static constexpr int kUnlockedGraceSeconds = 60;
    static const QString kLockFileName;

private:
    OrvoWorkFolder(QString path, std::unique_ptr<QLockFile> lock);

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
