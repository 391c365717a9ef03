/*
 * Gives read access to a whole file, mapped where possible and otherwise read into memory.
 */
#include "io/OrvoFileBuffer.h"

OrvoFileBuffer::~OrvoFileBuffer()
{
    if (m_mapped)
        m_file.unmap(m_mapped);
}

bool OrvoFileBuffer::open(const QString& path)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = m_file.size();
    if (size <= 0) {
        // An empty file cannot be mapped; it opens successfully with a non-null pointer and size
        // 0.
        m_data = "";
        m_size = 0;
        return true;
    }
    m_mapped = m_file.map(0, size);
    if (m_mapped) {
        m_data = reinterpret_cast<const char*>(m_mapped);
        m_size = static_cast<std::size_t>(size);
        return true;
    }
    // Not mappable (pipes, some file systems): one bulk read instead.
    m_fallback = m_file.readAll();
    // A short or failed read is refused, not passed on as truncated data.
    if (m_fallback.size() != size)
        return false;
    m_data = m_fallback.constData();
    m_size = static_cast<std::size_t>(m_fallback.size());
    return true;
}
