#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class QIODevice;

// Writes the project document in the layout of an auto-formatting XML stream
// writer (one element per line, four spaces per level), but through one
// buffer and locale-free number forms: a large mesh's lists are most of the
// file, and a general writer spends most of the save on them.
class OrvoProjectXmlWriter
{
public:
    explicit OrvoProjectXmlWriter(QIODevice* device);

    // False once a write to the device failed; everything after is dropped.
    bool ok() const { return m_ok; }

    void startDocument();
    void endDocument();
    void startElement(const char* name);
    void endElement();
    void emptyElement(const char* name) { startElement(name), endElement(); }
    void textElement(const char* name, const QString& text);

    void attribute(const char* name, const QString& value);
    void attribute(const char* name, const char* value);
    // Number forms: decimals fixed, or Qt's shortest 'g' form of 6 digits.
    void attributeFixed(const char* name, double value, int decimals);
    void attributeGeneral(const char* name, double value);
    void attributeInt(const char* name, std::int64_t value);

    // The two bulk elements, written directly.
    void vertex(float x, float y, float z);
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    // Sends what is buffered to the device.
    void flush();

    static QByteArray escaped(const QString& text, bool attribute);

private:
    void closeStartTag();
    void newLine();
    void appendFixed6(double value);
    void maybeFlush()
    {
        if (m_buffer.size() >= kFlushBytes)
            flush();
    }

    static constexpr qsizetype kFlushBytes = qsizetype(1) << 20;

    QIODevice* m_device;
    QByteArray m_buffer;
    QList<QByteArray> m_open;  // names of the elements not yet closed
    bool m_startTagOpen = false;
    bool m_ok = true;
};
