#pragma once

#include <QByteArray>
#include <QStringView>
#include <QVector3D>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Reads the bulk of an XML mesh document, its vertex and triangle lists,
// straight from the bytes when they are written in the plain form: 3MF
// <vertices> and <triangles> of elements with plain-number attributes, AMF
// <vertices> and <volume> of elements whose children hold plain numbers,
// project <vertexes> and <triangles> in the 3MF element form, and nothing else.  What is left, the skeleton, is the document with the content
// of those lists cut out; the XML reader walks it and takes each list, in
// document order, from bulks().  A list in any other form stays in the
// skeleton for the XML reader, so the reader keeps the last word on what is
// well-formed and how every form reads.
class OrvoXmlBulkScanner {
public:
    enum class Dialect { ThreeMf, Amf, Project };
    enum class Kind { Vertices, Triangles };
    struct Bulk {
        Kind kind = Kind::Vertices;
        bool read = false;  // false: the list is still in the skeleton
        std::vector<QVector3D> vertices;
        std::vector<std::uint32_t> indices;  // three per triangle
    };

    // Called with the fraction of the document scanned; false stops the scan.
    using Progress = std::function<bool(double fraction)>;

    // Lists longer than this many elements are left to the XML reader.
    OrvoXmlBulkScanner(Dialect dialect, std::size_t maxElements) : m_dialect(dialect), m_maxElements(maxElements) {}

    // The kind of list an element of this name opens; false for other elements.
    static bool listKind(Dialect dialect, QStringView name, Kind& kind);

    // Scans the document; false when progress() stopped it.
    bool scan(const QByteArray& document, const Progress& progress);

    const QByteArray& skeleton() const { return m_skeleton; }
    std::vector<Bulk>& bulks() { return m_bulks; }

    // A position in the document being scanned.
    struct Cursor;

private:
    bool scanMarkup(Cursor& c);
    void scanList(Cursor& c, Kind kind);
    bool readVertices(Cursor& c, Bulk& bulk);
    bool readTriangles(Cursor& c, Bulk& bulk);
    bool tick(const Cursor& c);

    Dialect m_dialect;
    std::size_t m_maxElements;
    QByteArray m_skeleton;
    std::vector<Bulk> m_bulks;
    const char* m_copiedUpTo = nullptr;  // document bytes before this are in the skeleton
    const Progress* m_progress = nullptr;
    bool m_stopped = false;
};
