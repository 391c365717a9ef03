#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The file one raster worker appends its encoded layers to, so that an
// export holds at most one encoded layer per worker in memory. Used on one
// thread only.
class OrvoLayerSpool
{
public:
    explicit OrvoLayerSpool(const QString& path);

    QString path() const { return m_file.fileName(); }
    // Offset of the appended bytes, or -1 when the file cannot take them.
    qint64 append(const QByteArray& bytes);
    // Hands everything written to the system; false if that fails.
    bool flush();
    // The system's reason for the failure that set the spool aside.
    QString errorString() const { return m_file.errorString(); }

private:
    QFile m_file;
    qint64 m_end = 0;
    bool m_ok = true;
};
