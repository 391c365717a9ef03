#include "io/OrvoXmlBulkScanner.h"

#include "io/OrvoPlainNumber.h"
#include "scene/detail/OrvoHugePages.h"

#include <cstring>
#include <string_view>

struct OrvoXmlBulkScanner::Cursor {
    const char* p;
    const char* begin;
    const char* end;

    bool atEnd() const { return p >= end; }
    bool startsWith(std::string_view text) const
    {
        return std::size_t(end - p) >= text.size() && std::memcmp(p, text.data(), text.size()) == 0;
    }
};

namespace {

using Cursor = OrvoXmlBulkScanner::Cursor;

// Attributes one plain element may carry.
constexpr int kMaxAttributes = 8;
// Elements read between two progress reports.
constexpr std::size_t kElementsPerTick = 1 << 16;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool skipSpace(Cursor& c)
{
    const char* start = c.p;
    while (!c.atEnd() && isSpace(*c.p))
        ++c.p;
    return c.p != start;
}

// Moves past the next `text`; false when the document ends first.
bool skipPast(Cursor& c, std::string_view text)
{
    const char* found = static_cast<const char*>(memmem(c.p, std::size_t(c.end - c.p), text.data(), text.size()));
    if (!found)
        return false;
    c.p = found + text.size();
    return true;
}

// An unprefixed ASCII name; empty for any other name.
std::string_view readName(Cursor& c)
{
    const char* start = c.p;
    if (c.atEnd() || !isNameStart(*c.p))
        return {};
    while (!c.atEnd() && isNameChar(*c.p))
        ++c.p;
    if (!c.atEnd() && *c.p == ':')
        return {};
    return std::string_view(start, std::size_t(c.p - start));
}

// "<name" followed by the end of the name.
bool openTag(Cursor& c, std::string_view name)
{
    if (c.atEnd() || *c.p != '<')
        return false;
    Cursor after{c.p + 1, c.begin, c.end};
    if (!after.startsWith(name))
        return false;
    after.p += name.size();
    if (after.atEnd() || !(isSpace(*after.p) || *after.p == '/' || *after.p == '>'))
        return false;
    c.p = after.p;
    return true;
}

// "</name>" with optional blanks before the '>'.
bool closeTag(Cursor& c, std::string_view name)
{
    if (!c.startsWith("</"))
        return false;
    Cursor after{c.p + 2, c.begin, c.end};
    if (!after.startsWith(name))
        return false;
    after.p += name.size();
    skipSpace(after);
    if (after.atEnd() || *after.p != '>')
        return false;
    c.p = after.p + 1;
    return true;
}

// A quoted value of printable ASCII with no markup or references in it.
bool readValue(Cursor& c, std::string_view& value)
{
    if (c.atEnd() || (*c.p != '"' && *c.p != '\''))
        return false;
    const char quote = *c.p++;
    const char* start = c.p;
    for (; !c.atEnd() && *c.p != quote; ++c.p) {
        const unsigned char u = static_cast<unsigned char>(*c.p);
        if (u < 0x20 || u > 0x7e || u == '<' || u == '&')
            return false;
    }
    if (c.atEnd())
        return false;
    value = std::string_view(start, std::size_t(c.p - start));
    ++c.p;
    return true;
}

// The attributes of a plain element whose name has just been read, up to its
// end: "/>", or ">" and the matching close tag with only blanks between.
template <typename OnAttribute>
bool readPlainElement(Cursor& c, std::string_view element, OnAttribute onAttribute)
{
    std::string_view names[kMaxAttributes];
    int count = 0;
    for (;;) {
        const bool spaced = skipSpace(c);
        if (c.atEnd())
            return false;
        if (*c.p == '/') {
            if (c.end - c.p < 2 || c.p[1] != '>')
                return false;
            c.p += 2;
            return true;
        }
        if (*c.p == '>') {
            ++c.p;
            skipSpace(c);
            return closeTag(c, element);
        }
        if (!spaced || count == kMaxAttributes)
            return false;
        const std::string_view name = readName(c);
        if (name.empty())
            return false;
        for (int i = 0; i < count; ++i) {
            if (names[i] == name)
                return false;
        }
        names[count++] = name;
        skipSpace(c);
        if (c.atEnd() || *c.p != '=')
            return false;
        ++c.p;
        skipSpace(c);
        std::string_view value;
        if (!readValue(c, value) || !onAttribute(name, value))
            return false;
    }
}

// Leaves the cursor at the list's close tag when it comes next.
bool atListEnd(Cursor& c, std::string_view list)
{
    Cursor probe = c;
    return closeTag(probe, list);
}

// Makes room for the elements a list of `bytes` bytes can hold when each
// takes at least `elementBytes`, so the list grows without copies.
template <typename T>
void reserveFor(std::vector<T>& list, std::size_t bytes, std::size_t elementBytes, std::size_t perElement,
                std::size_t maxElements)
{
    const std::size_t elements = std::min(bytes / elementBytes + 1, maxElements);
    list.reserve(elements * perElement);
    detail::adviseHugePages(list.data(), list.capacity() * sizeof(T));
}

// Bytes up to the next `text`, or to the end.
std::size_t bytesBefore(const Cursor& c, std::string_view text)
{
    const void* found = memmem(c.p, std::size_t(c.end - c.p), text.data(), text.size());
    return found ? std::size_t(static_cast<const char*>(found) - c.p) : std::size_t(c.end - c.p);
}

// "<name>" with optional blanks before the '>': an element without attributes.
bool openBareTag(Cursor& c, std::string_view name)
{
    Cursor probe = c;
    if (!openTag(probe, name))
        return false;
    skipSpace(probe);
    if (probe.atEnd() || *probe.p != '>')
        return false;
    c.p = probe.p + 1;
    return true;
}

// Children <names[i]>text</names[i]> of a bare element whose open tag has just
// been read, up to its close tag, each child at most once and its text printable
// ASCII without markup or references.  onText(i, text) judges the text.
template <std::size_t N, typename OnText>
bool readTextChildren(Cursor& c, std::string_view parent, const std::string_view (&names)[N], OnText onText)
{
    bool seen[N] = {};
    for (;;) {
        skipSpace(c);
        if (closeTag(c, parent))
            return true;
        std::size_t i = 0;
        while (i < N && !openBareTag(c, names[i]))
            ++i;
        if (i == N || seen[i])
            return false;
        seen[i] = true;
        const char* start = c.p;
        while (!c.atEnd() && *c.p != '<') {
            const unsigned char u = static_cast<unsigned char>(*c.p);
            if (u < 0x20 || u > 0x7e || u == '&')
                return false;
            ++c.p;
        }
        if (!onText(i, std::string_view(start, std::size_t(c.p - start))) || !closeTag(c, names[i]))
            return false;
    }
}

// 3MF: <vertex x=".." y=".." z=".."/>, other attributes ignored.
bool readThreeMfVertex(Cursor& c, float (&xyz)[3])
{
    if (!openTag(c, "vertex"))
        return false;
    return readPlainElement(c, "vertex", [&](std::string_view name, std::string_view value) {
        if (name.size() != 1 || name[0] < 'x' || name[0] > 'z')
            return true;
        return OrvoPlainNumber::toFloat(value, xyz[name[0] - 'x']);
    });
}

// 3MF: <triangle v1=".." v2=".." v3=".."/>, other attributes ignored.
bool readThreeMfTriangle(Cursor& c, std::uint32_t (&corners)[3])
{
    if (!openTag(c, "triangle"))
        return false;
    return readPlainElement(c, "triangle", [&](std::string_view name, std::string_view value) {
        if (name.size() != 2 || name[0] != 'v' || name[1] < '1' || name[1] > '3')
            return true;
        return OrvoPlainNumber::toUnsigned(value, corners[name[1] - '1']);
    });
}

// AMF: <vertex><coordinates><x>..</x><y>..</y><z>..</z></coordinates></vertex>;
// a missing axis reads as zero, as the reader reads it.
bool readAmfVertex(Cursor& c, float (&xyz)[3])
{
    static constexpr std::string_view kAxes[] = {"x", "y", "z"};
    if (!openBareTag(c, "vertex"))
        return false;
    skipSpace(c);
    if (!openBareTag(c, "coordinates"))
        return false;
    const bool plain = readTextChildren(c, "coordinates", kAxes, [&](std::size_t axis, std::string_view text) {
        return OrvoPlainNumber::toFloat(text, xyz[axis]);
    });
    skipSpace(c);
    return plain && closeTag(c, "vertex");
}

// AMF: <triangle><v1>..</v1><v2>..</v2><v3>..</v3></triangle>; a missing corner
// keeps the previous triangle's number, as the reader keeps it.
bool readAmfTriangle(Cursor& c, std::uint32_t (&corners)[3])
{
    static constexpr std::string_view kCorners[] = {"v1", "v2", "v3"};
    if (!openBareTag(c, "triangle"))
        return false;
    return readTextChildren(c, "triangle", kCorners, [&](std::size_t corner, std::string_view text) {
        return OrvoPlainNumber::toUnsigned(text, corners[corner]);
    });
}

bool listKindOf(OrvoXmlBulkScanner::Dialect dialect, std::string_view name, OrvoXmlBulkScanner::Kind& kind)
{
    using Kind = OrvoXmlBulkScanner::Kind;
    const std::string_view triangles = dialect == OrvoXmlBulkScanner::Dialect::Amf ? "volume" : "triangles";
    const std::string_view vertices = dialect == OrvoXmlBulkScanner::Dialect::Project ? "vertexes" : "vertices";
    if (name == vertices)
        kind = Kind::Vertices;
    else if (name == triangles)
        kind = Kind::Triangles;
    else
        return false;
    return true;
}

bool isAsciiCompatible(const QByteArray& document)
{
    if (document.startsWith("\xFE\xFF") || document.startsWith("\xFF\xFE"))
        return false;
    const int probe = int(std::min<qsizetype>(document.size(), 4));
    return std::memchr(document.constData(), 0, std::size_t(probe)) == nullptr;
}

}  // namespace

bool OrvoXmlBulkScanner::scan(const QByteArray& document, const Progress& progress)
{
    m_skeleton.clear();
    m_bulks.clear();
    m_progress = &progress;
    m_stopped = false;
    Cursor c{document.constData(), document.constData(), document.constData() + document.size()};
    m_copiedUpTo = c.begin;
    if (!isAsciiCompatible(document)) {
        m_skeleton = document;
        return true;
    }
    while (!m_stopped) {
        const char* next = static_cast<const char*>(std::memchr(c.p, '<', std::size_t(c.end - c.p)));
        if (!next)
            break;
        c.p = next;
        if (!scanMarkup(c)) {
            // Markup not followed here (a document type): the reader takes it all.
            m_bulks.clear();
            m_skeleton = document;
            return true;
        }
    }
    if (m_stopped)
        return false;
    m_skeleton.append(m_copiedUpTo, c.end - m_copiedUpTo);
    return true;
}

bool OrvoXmlBulkScanner::scanMarkup(Cursor& c)
{
    ++c.p;
    bool ended = false;
    if (c.startsWith("!--")) {
        ended = !skipPast(c, "-->");
    } else if (c.startsWith("![CDATA[")) {
        ended = !skipPast(c, "]]>");
    } else if (c.startsWith("!")) {
        return false;
    } else if (c.startsWith("?")) {
        ended = !skipPast(c, "?>");
    } else if (c.startsWith("/")) {
        ended = !skipPast(c, ">");
    } else {
        const char* nameStart = c.p;
        while (!c.atEnd() && !isSpace(*c.p) && *c.p != '/' && *c.p != '>')
            ++c.p;
        const std::string_view name(nameStart, std::size_t(c.p - nameStart));
        // The tag ends at the first '>' outside a quoted value.
        while (!c.atEnd() && *c.p != '>') {
            if (*c.p == '"' || *c.p == '\'') {
                const char* close = static_cast<const char*>(std::memchr(c.p + 1, *c.p, std::size_t(c.end - c.p - 1)));
                if (!close) {
                    c.p = c.end;
                    break;
                }
                c.p = close;
            }
            ++c.p;
        }
        if (c.atEnd()) {
            ended = true;
        } else {
            const bool selfClosing = c.p[-1] == '/';
            ++c.p;
            Kind kind;
            if (listKindOf(m_dialect, name, kind)) {
                m_bulks.emplace_back();
                m_bulks.back().kind = kind;
                if (!selfClosing)
                    scanList(c, kind);
            }
        }
    }
    // A document cut off inside markup goes to the reader as it is; it reports the error.
    if (ended)
        c.p = c.end;
    return true;
}

void OrvoXmlBulkScanner::scanList(Cursor& c, Kind kind)
{
    Bulk& bulk = m_bulks.back();
    Cursor body = c;
    const bool read = kind == Kind::Vertices ? readVertices(body, bulk) : readTriangles(body, bulk);
    if (!read) {
        // Left to the reader: its elements are scanned as markup like any other.
        std::vector<QVector3D>().swap(bulk.vertices);
        std::vector<std::uint32_t>().swap(bulk.indices);
        return;
    }
    bulk.read = true;
    m_skeleton.append(m_copiedUpTo, c.p - m_copiedUpTo);
    m_copiedUpTo = body.p;
    c.p = body.p;
}

bool OrvoXmlBulkScanner::readVertices(Cursor& c, Bulk& bulk)
{
    const bool amf = m_dialect == Dialect::Amf;
    const std::string_view list = m_dialect == Dialect::Project ? "vertexes" : "vertices";
    std::vector<QVector3D>& out = bulk.vertices;
    // The shortest plain vertex takes 27 bytes in 3MF and projects,
    // <vertex x="0" y="0" z="0"/>, and 68 in AMF.
    reserveFor(out, bytesBefore(c, m_dialect == Dialect::Project ? "</vertexes" : "</vertices"), amf ? 68 : 27, 1,
               m_maxElements);
    for (;;) {
        skipSpace(c);
        if (atListEnd(c, list))
            return true;
        float xyz[3] = {0, 0, 0};
        if (out.size() >= m_maxElements || !(amf ? readAmfVertex(c, xyz) : readThreeMfVertex(c, xyz)))
            return false;
        out.emplace_back(xyz[0], xyz[1], xyz[2]);
        if (out.size() % kElementsPerTick == 0 && !tick(c))
            return false;
    }
}

bool OrvoXmlBulkScanner::readTriangles(Cursor& c, Bulk& bulk)
{
    const bool amf = m_dialect == Dialect::Amf;
    const std::string_view list = amf ? "volume" : "triangles";
    std::vector<std::uint32_t>& out = bulk.indices;
    // The shortest plain triangle takes 32 bytes in 3MF, <triangle v1="0" v2="0" v3="0"/>,
    // and 51 in AMF.
    reserveFor(out, bytesBefore(c, amf ? "</volume" : "</triangles"), amf ? 51 : 32, 3, m_maxElements);
    std::uint32_t corners[3] = {0, 0, 0};
    for (;;) {
        skipSpace(c);
        if (atListEnd(c, list))
            return true;
        if (!amf)
            corners[0] = corners[1] = corners[2] = 0;
        if (out.size() >= 3 * m_maxElements || !(amf ? readAmfTriangle(c, corners) : readThreeMfTriangle(c, corners)))
            return false;
        out.insert(out.end(), corners, corners + 3);
        if (out.size() % (3 * kElementsPerTick) == 0 && !tick(c))
            return false;
    }
}

bool OrvoXmlBulkScanner::listKind(Dialect dialect, QStringView name, Kind& kind)
{
    if (name.size() > 16)
        return false;
    char latin[16];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (u > 0x7e)
            return false;
        latin[i] = char(u);
    }
    return listKindOf(dialect, std::string_view(latin, std::size_t(name.size())), kind);
}

bool OrvoXmlBulkScanner::tick(const Cursor& c)
{
    const double size = double(c.end - c.begin);
    if (!(*m_progress)(size > 0 ? double(c.p - c.begin) / size : 1.0))
        m_stopped = true;
    return !m_stopped;
}
