#pragma once

#include <QFile>
#include <QString>

#include <cstddef>

// Read-only view of a whole file: memory-mapped where the platform allows it,
// otherwise read in large blocks.  Parsers then walk plain bytes.
class OrvoFileBuffer {
public:
    OrvoFileBuffer() = default;
    ~OrvoFileBuffer();
    OrvoFileBuffer(const OrvoFileBuffer&) = delete;
    OrvoFileBuffer& operator=(const OrvoFileBuffer&) = delete;

    // False when the file cannot be opened or read.
    bool open(const QString& path);

    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    QFile m_file;
    QByteArray m_fallback;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    uchar* m_mapped = nullptr;
};
