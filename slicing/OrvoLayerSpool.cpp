#include "slicing/OrvoLayerSpool.h"

#include "slicing/OrvoSlicingLog.h"

OrvoLayerSpool::OrvoLayerSpool(const QString& path) : m_file(path)
{
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_ok)
        qCWarning(lcSlicing) << "spool not opened:" << path << m_file.errorString();
}

qint64 OrvoLayerSpool::append(const QByteArray& bytes)
{
    if (!m_ok || m_file.write(bytes) != bytes.size()) {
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
