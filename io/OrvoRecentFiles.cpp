/*
 * Keeps a short list of paths in memory and mirrors it in a small XML file. A change is made in
 * memory first and then written out as a whole document, while reading goes through a separate
 * list that replaces the current one only after the document has parsed. The shared list is read
 * from disk once, on first use.
 */
#include "io/OrvoRecentFiles.h"

#include "io/detail/OrvoIoLog.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Reading and writing share these names; changing one makes existing history files read as empty
// lists or empty paths.
const QString kRecentRoot = QStringLiteral("RecentFiles");
const QString kRecentEntry = QStringLiteral("File");
const QString kRecentPath = QStringLiteral("path");
constexpr int kRecentIndent = 4;

}  // namespace

QString OrvoRecentFiles::defaultPath()
{
    // The program folder is read-only once installed; the user's data folder is not.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history/Recent.xml");
}

OrvoRecentFiles::OrvoRecentFiles(QString filePath) : m_filePath(std::move(filePath)) {}

OrvoRecentFiles& OrvoRecentFiles::loadRecentFiles()
{
    // Built once and never deleted, so references to it stay valid until the process ends. If the
    // file cannot be read, the list simply starts empty.
    static OrvoRecentFiles* list = [] {
        auto* made = new OrvoRecentFiles;
        made->readRecentFiles();
        return made;
    }();
    return *list;
}

bool OrvoRecentFiles::addRecentFile(const QString& path)
{
    if (path.isEmpty()) {
        m_entries.clear();
        return writeRecentFiles();
    }
    // Removing the path first makes a reopened file move to the end without pushing another out.
    // Only a new path arriving at a list of ten drops the oldest.
    if (!m_entries.removeOne(path) && m_entries.size() >= kMaxEntries)
        m_entries.removeFirst();
    m_entries.append(path);
    return writeRecentFiles();
}

bool OrvoRecentFiles::readRecentFiles()
{
    QFile file(m_filePath);
    // A missing file reports size zero and then fails to open, so it ends here as well.
    if (file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    QStringList read;
    // One byte more than the limit is requested, so a file that grew after the size check is still
    // refused by parse().
    if (!parse(file.read(kMaxFileBytes + 1), read))
        return false;
    m_entries = read;
    return true;
}

bool OrvoRecentFiles::writeRecentFiles() const
{
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) {
        qCWarning(lcIo) << "The folder of" << m_filePath << "cannot be made; the recent files are not kept.";
        return false;
    }
    QSaveFile file(m_filePath);
    // The old file is replaced only by commit(); a failure before that leaves it untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(document(m_entries)) < 0 || !file.commit()) {
        qCWarning(lcIo) << "The recent files cannot be written to" << m_filePath << ':' << file.errorString();
        return false;
    }
    return true;
}

bool OrvoRecentFiles::parse(const QByteArray& bytes, QStringList& entries)
{
    if (bytes.size() > kMaxFileBytes)
        return false;
    QDomDocument doc;
    if (!doc.setContent(bytes))
        return false;
    const QDomElement root = doc.documentElement();
    if (root.isNull())
        return false;
    // Cleared only once the document is known to be good, so a failed parse leaves the caller's
    // list alone.
    entries.clear();
    for (QDomElement e = root.firstChildElement(kRecentEntry); !e.isNull(); e = e.nextSiblingElement(kRecentEntry))
        entries.append(e.attribute(kRecentPath));
    // Entries are stored oldest first, so trimming from the front keeps the newest: of twelve, the
    // first two go.
    while (entries.size() > kMaxEntries)
        entries.removeFirst();
    return true;
}

QByteArray OrvoRecentFiles::document(const QStringList& entries)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(kRecentRoot);
    doc.appendChild(root);
    for (const QString& path : entries) {
        QDomElement e = doc.createElement(kRecentEntry);
        e.setAttribute(kRecentPath, path);
        root.appendChild(e);
    }
    return doc.toByteArray(kRecentIndent);
}
