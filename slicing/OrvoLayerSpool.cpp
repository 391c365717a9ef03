/*
 * Appends byte blocks to a file it truncates on opening and returns the offset of each, counted in
 * m_end. The first failure to open, write or flush clears m_ok for good, and later appends return
 * -1.
 */
#include "slicing/OrvoLayerSpool.h"

#include "core/OrvoFullWrite.h"
#include "slicing/OrvoSlicingLog.h"

OrvoLayerSpool::OrvoLayerSpool(const QString& path) : m_file(path)
{
    // Unbuffered: a write that finds the disk full fails there, with its reason.
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    if (!m_ok)
        qCWarning(lcSlicing) << "spool not opened:" << path << m_file.errorString();
}

qint64 OrvoLayerSpool::append(const QByteArray& bytes)
{
    if (!m_ok || !OrvoFullWrite::write(m_file, bytes)) {
        if (m_ok)
            qCWarning(lcSlicing) << "spool not written:" << m_file.fileName() << m_file.errorString();
        // Part of the block may already be on disk, so m_end would no longer match the file;
        // refusing further appends keeps returned offsets valid.
        m_ok = false;
        return -1;
    }
    const qint64 at = m_end;
    m_end += bytes.size();
    return at;
}

bool OrvoLayerSpool::flush()
{
    m_ok = m_ok && m_file.flush();
    if (!m_ok)
        qCWarning(lcSlicing) << "spool not written:" << m_file.fileName() << m_file.errorString();
    return m_ok;
}
