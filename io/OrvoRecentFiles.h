#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The files opened last, oldest first and newest last, for the Open Recent
// menu; at most kMaxEntries, distinct (exact, case-sensitive comparison). The
// list is mirrored in an XML file: a root element with one "File" element
// per entry whose "path" attribute holds the path. Every change rewrites the
// whole file once through a temporary file, so a crash leaves the old list.
// GUI thread only.
class OrvoRecentFiles
{
public:
    static constexpr int kMaxEntries = 10;
    // A larger file is no list of ours; it is left unread.
    static constexpr qint64 kMaxFileBytes = qint64(1) << 20;

    // The per-user history file, "history/Recent.xml" in the program's data folder.
    static QString defaultPath();

    explicit OrvoRecentFiles(QString filePath = defaultPath());

    // The list of the process, created and read from the file on first use.
    static OrvoRecentFiles& loadRecentFiles();

    const QStringList& entries() const { return m_entries; }
    QString filePath() const { return m_filePath; }

    // Adds the path as the newest entry and rewrites the file (creating its
    // folder); an empty path clears the list and leaves the file with its
    // root alone. False when the file could not be written; the list in
    // memory is changed all the same.
    bool addRecentFile(const QString& path);
    // Replaces the list by the file's entries when it can be read; otherwise
    // leaves the list as it is.
    bool readRecentFiles();
    bool writeRecentFiles() const;

    // The entries of a history document (the last kMaxEntries "File"
    // elements' paths, an empty one where "path" is missing); false when the
    // bytes are no XML document with a root.
    static bool parse(const QByteArray& bytes, QStringList& entries);
    static QByteArray document(const QStringList& entries);

private:
    QString m_filePath;
    QStringList m_entries;
};
