/*
 * Builds the XML text in a memory buffer and hands it to the device in blocks of about one
 * mebibyte. A start tag is left unfinished until the next element or its own end closes it, so
 * attributes must be written directly after startElement(), before any child. The stack of open
 * names supplies both the end tags and the indentation. A failed write is remembered, and callers
 * learn of it through ok() after the last flush.
 */
#include "io/OrvoProjectXmlWriter.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>

OrvoProjectXmlWriter::OrvoProjectXmlWriter(QIODevice* device) : m_device(device)
{
    // The extra room lets the element that crosses the flush limit fit without growing the buffer.
    m_buffer.reserve(kFlushBytes + 4096);
}

QByteArray OrvoProjectXmlWriter::escaped(const QString& text, bool attribute)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        // Bytes of multi-byte UTF-8 characters are 0x80 and above. As plain signed chars they
        // would be negative and fall to the control character test below.
        const unsigned char u = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"':
            if (attribute)
                out.append("&quot;");
            else
                out.append(ch);
            break;
        // A parser turns raw line breaks and tabs in an attribute into spaces, so they are written
        // as references there: a line feed becomes `&#10;`. In element text they can stay as they
        // are.
        case '\n':
        case '\r':
        case '\t':
            if (attribute)
                out.append("&#").append(QByteArray::number(int(u))).append(';');
            else
                out.append(ch);
            break;
        default:
            // Other control characters cannot appear in XML 1.0 at all.
            if (u >= 0x20)
                out.append(ch);
            break;
        }
    }
    return out;
}

void OrvoProjectXmlWriter::startDocument()
{
    m_buffer.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

void OrvoProjectXmlWriter::endDocument()
{
    // Elements still open are closed here, innermost first, so the document is always balanced.
    while (!m_open.isEmpty())
        endElement();
    m_buffer.append('\n');
    flush();
}

void OrvoProjectXmlWriter::newLine()
{
    static const QByteArray spaces(256, ' ');
    m_buffer.append('\n');
    // Indentation stops growing at 256 spaces, which is 64 levels; deeper elements are still
    // written correctly.
    m_buffer.append(spaces.constData(), std::min<qsizetype>(4 * m_open.size(), spaces.size()));
}

void OrvoProjectXmlWriter::closeStartTag()
{
    if (!m_startTagOpen)
        return;
    m_buffer.append('>');
    m_startTagOpen = false;
}

void OrvoProjectXmlWriter::startElement(const char* name)
{
    closeStartTag();
    // The line is indented before the name is pushed, so an element stands at the depth of its
    // parent's children and the root at column zero.
    newLine();
    m_buffer.append('<').append(name);
    m_open.append(QByteArray(name));
    m_startTagOpen = true;
    maybeFlush();
}

void OrvoProjectXmlWriter::endElement()
{
    if (m_open.isEmpty())
        return;
    // Taking the name off first gives the end tag the same indentation as its start tag.
    const QByteArray name = m_open.takeLast();
    // A start tag that is still open means no child was written, so the short form is enough.
    if (m_startTagOpen) {
        m_buffer.append("/>");
        m_startTagOpen = false;
    } else {
        newLine();
        m_buffer.append("</").append(name).append('>');
    }
    maybeFlush();
}

// The text stays on one line with its tags, so no layout whitespace becomes part of the value. The
// element never enters the stack and needs no endElement().
void OrvoProjectXmlWriter::textElement(const char* name, const QString& text)
{
    closeStartTag();
    newLine();
    m_buffer.append('<').append(name).append('>');
    m_buffer.append(escaped(text, false));
    m_buffer.append("</").append(name).append('>');
}

void OrvoProjectXmlWriter::attribute(const char* name, const QString& value)
{
    m_buffer.append(' ').append(name).append("=\"").append(escaped(value, true)).append('"');
}

void OrvoProjectXmlWriter::attribute(const char* name, const char* value)
{
    attribute(name, QString::fromUtf8(value));
}

void OrvoProjectXmlWriter::attributeFixed(const char* name, double value, int decimals)
{
    m_buffer.append(' ').append(name).append("=\"").append(QByteArray::number(value, 'f', decimals)).append('"');
}

void OrvoProjectXmlWriter::attributeGeneral(const char* name, double value)
{
    m_buffer.append(' ').append(name).append("=\"").append(QString::number(value, 'g', 6).toLatin1()).append('"');
}

void OrvoProjectXmlWriter::attributeInt(const char* name, std::int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_buffer.append(' ').append(name).append("=\"").append(digits, end - digits).append('"');
}

void OrvoProjectXmlWriter::appendFixed6(double value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    // Every finite float fits in 64 characters with six decimals. A very large double may not, and
    // then takes the slower Qt conversion.
    if (result.ec == std::errc())
        m_buffer.append(digits, result.ptr - digits);
    else
        m_buffer.append(QByteArray::number(value, 'f', 6));
}

void OrvoProjectXmlWriter::vertex(float x, float y, float z)
{
    closeStartTag();
    newLine();
    m_buffer.append("<vertex x=\"");
    appendFixed6(double(x));
    m_buffer.append("\" y=\"");
    appendFixed6(double(y));
    m_buffer.append("\" z=\"");
    appendFixed6(double(z));
    m_buffer.append("\"/>");
    maybeFlush();
}

void OrvoProjectXmlWriter::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    closeStartTag();
    newLine();
    // One buffer serves all three indices because each is copied out before the next is converted;
    // a 32-bit index has at most ten digits.
    char digits[16];
    m_buffer.append("<triangle v1=\"");
    m_buffer.append(digits, std::to_chars(digits, digits + sizeof digits, a).ptr - digits);
    m_buffer.append("\" v2=\"");
    m_buffer.append(digits, std::to_chars(digits, digits + sizeof digits, b).ptr - digits);
    m_buffer.append("\" v3=\"");
    m_buffer.append(digits, std::to_chars(digits, digits + sizeof digits, c).ptr - digits);
    m_buffer.append("\"/>");
    maybeFlush();
}

void OrvoProjectXmlWriter::flush()
{
    if (m_buffer.isEmpty())
        return;
    // A short write counts as a failure. The buffer is emptied even then, so a long export to a
    // full disk does not pile up in memory.
    if (m_ok && m_device->write(m_buffer) != m_buffer.size())
        m_ok = false;
    m_buffer.clear();
}
