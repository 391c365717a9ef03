/*
 * Builds test meshes in memory, damages them in known ways and writes them as the bytes of mesh
 * files. Generators such as the cube, sphere and arch wind their triangles counter-clockwise seen
 * from outside. The functions that alter a mesh return a changed copy, so they can be chained, and
 * the writers turn facets or an indexed mesh into a QByteArray that writeFile can store. Three
 * successive indices make a triangle, and functions taking triangle numbers count in these
 * triples. No function keeps state between calls.
 */
#include "MeshFileHelpers.h"

#include <array>

#include <QBuffer>
#include <QMatrix4x4>
#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MeshFileHelpers {

// Copies the corners out per triangle, so sharing between neighbours is lost. Indices left over
// after the last full triple are ignored.
std::vector<Facet> IndexedMesh::facets() const
{
    std::vector<Facet> out;
    out.reserve(std::size_t(indices.size() / 3));
    for (qsizetype t = 0; t + 2 < indices.size(); t += 3)
        out.push_back({vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]]});
    return out;
}

IndexedMesh cubeMesh(const QVector3D& lo, const QVector3D& hi)
{
    IndexedMesh mesh;
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
    // 101) is (hi.x, lo.y, hi.z). The index table below and the quads in cubeObj depend on this
    // numbering.
    for (int i = 0; i < 8; ++i)
        mesh.vertices.append(QVector3D(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z()));
    mesh.indices = {0, 2, 3, 0, 3, 1,   // z = lo, facing -z
                    4, 5, 7, 4, 7, 6,   // z = hi
                    0, 1, 5, 0, 5, 4,   // y = lo
                    2, 6, 7, 2, 7, 3,   // y = hi
                    0, 4, 6, 0, 6, 2,   // x = lo
                    1, 3, 7, 1, 7, 5};  // x = hi
    return mesh;
}

// Half of the box, cut along the slope that falls from the top edge at y = lo to the bottom edge
// at y = hi. Corners 0 to 3 are numbered as in cubeMesh, 4 and 5 are the ends of the top edge.
IndexedMesh wedgeMesh(const QVector3D& lo, const QVector3D& hi)
{
    IndexedMesh mesh;
    mesh.vertices = {{lo.x(), lo.y(), lo.z()}, {hi.x(), lo.y(), lo.z()}, {lo.x(), hi.y(), lo.z()},
                     {hi.x(), hi.y(), lo.z()}, {lo.x(), lo.y(), hi.z()}, {hi.x(), lo.y(), hi.z()}};
    mesh.indices = {0, 2, 3, 0, 3, 1,  // bottom, facing -z
                    0, 1, 5, 0, 5, 4,  // back, facing -y
                    2, 5, 3, 2, 4, 5,  // slope
                    0, 4, 2,           // x = lo
                    1, 3, 5};          // x = hi
    return mesh;
}

// The triangle count comes close to `facets` but seldom meets it. For 200000 there are 447
// segments and 200000 / 894 + 1 = 224 rings, giving 2 * 447 * 223 = 199362 triangles. Small
// requests end at 8 segments and 4 rings, 48 triangles.
IndexedMesh sphereMesh(int facets, float r)
{
    // rings x segments x 2 triangles, minus the poles' degenerate halves.
    const int segments = std::max(8, int(std::sqrt(double(facets))));
    const int rings = std::max(4, facets / (2 * segments) + 1);
    IndexedMesh mesh;
    mesh.vertices.reserve(qsizetype(rings - 1) * segments + 2);
    mesh.vertices.append(QVector3D(0, 0, r));
    for (int ring = 1; ring < rings; ++ring) {
        const double theta = M_PI * ring / rings;
        for (int s = 0; s < segments; ++s) {
            const double phi = 2 * M_PI * s / segments;
            mesh.vertices.append(QVector3D(float(r * std::sin(theta) * std::cos(phi)),
                                           float(r * std::sin(theta) * std::sin(phi)), float(r * std::cos(theta))));
        }
    }
    mesh.vertices.append(QVector3D(0, 0, -r));
    const unsigned south = unsigned(mesh.vertices.size() - 1);
    // Maps a grid position to its vertex. All positions on ring 0 share the north pole and all on
    // the last ring the south pole, and s + 1 wraps to 0 at the seam, so the sphere closes without
    // doubled vertices.
    const auto at = [&](int ring, int s) {
        if (ring == 0)
            return 0u;
        if (ring == rings)
            return south;
        return unsigned(1 + (ring - 1) * segments + s % segments);
    };
    mesh.indices.reserve(qsizetype(6) * rings * segments);
    for (int ring = 0; ring < rings; ++ring) {
        for (int s = 0; s < segments; ++s) {
            // In the last ring both lower corners are the south pole, and in ring 0 both upper
            // corners are the north pole. Either triangle would have no area, so it is left out.
            if (ring != rings - 1)
                mesh.indices.append({at(ring, s), at(ring + 1, s), at(ring + 1, s + 1)});
            if (ring != 0)
                mesh.indices.append({at(ring, s), at(ring + 1, s + 1), at(ring, s + 1)});
        }
    }
    return mesh;
}

// Puts a vertex at the centroid of a listed triangle and joins it to the three corners, again for
// every piece at the next level. Two levels give 9 triangles and 1 + 3 = 4 new vertices. The
// original edges are never split, so untouched neighbours still fit. Zero levels leave the
// triangle as it was.
IndexedMesh fanSplitTriangles(const IndexedMesh& mesh, const QList<int>& triangles, int levels)
{
    IndexedMesh out;
    out.vertices = mesh.vertices;
    QList<std::array<unsigned, 3>> split;
    const int count = int(mesh.indices.size() / 3);
    for (int t = 0; t < count; ++t) {
        const std::array<unsigned, 3> tri{mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]};
        if (!triangles.contains(t)) {
            out.indices.append({tri[0], tri[1], tri[2]});
            continue;
        }
        QList<std::array<unsigned, 3>> pieces{tri};
        for (int level = 0; level < levels; ++level) {
            QList<std::array<unsigned, 3>> next;
            for (const auto& p : pieces) {
                // Taken before the append, so it is the index the centroid is about to get.
                const unsigned c = unsigned(out.vertices.size());
                out.vertices.append((out.vertices[p[0]] + out.vertices[p[1]] + out.vertices[p[2]]) / 3.0f);
                next.append({p[0], p[1], c});
                next.append({p[1], p[2], c});
                next.append({p[2], p[0], c});
            }
            pieces = next;
        }
        for (const auto& p : pieces)
            out.indices.append({p[0], p[1], p[2]});
    }
    return out;
}

IndexedMesh organicMesh(int facets)
{
    IndexedMesh mesh = sphereMesh(facets, 1.0f);
    // Smooth lumps of a few low harmonics, then the bunny's extent.
    for (QVector3D& v : mesh.vertices) {
        // Rounding to float can push z slightly past 1, where acos would give NaN.
        const double theta = std::acos(std::clamp(double(v.z()), -1.0, 1.0));
        const double phi = std::atan2(double(v.y()), double(v.x()));
        // The three waves add up to at most 0.38, so the factor stays above 0.62 and no point
        // reaches or crosses the centre.
        const double lump = 1.0 + 0.18 * std::sin(3 * phi) * std::sin(theta) + 0.12 * std::cos(2 * theta + phi) +
                            0.08 * std::sin(5 * phi + 2 * theta);
        v *= float(lump);
        v = QVector3D(v.x() * 27.0f + 3.0f * v.z(), v.y() * 25.0f, v.z() * 22.0f);
    }
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const QVector3D& v : mesh.vertices) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], v[a]);
            hi[a] = std::max(hi[a], v[a]);
        }
    }
    const float target[3] = {62.0f, 62.0f, 48.0f};
    for (QVector3D& v : mesh.vertices) {
        for (int a = 0; a < 3; ++a) {
            // Stretches each axis to its target and places the mesh: x and y run from -31 to 31, z
            // from 0 to 48. The bottom therefore rests on the plane z = 0, whatever the lumps did
            // to the extent.
            const float scaled = (v[a] - lo[a]) / (hi[a] - lo[a]) * target[a];
            v[a] = a < 2 ? scaled - target[a] * 0.5f : scaled;
        }
    }
    return mesh;
}

std::vector<Facet> cubeFacets(const QVector3D& lo, const QVector3D& hi)
{
    return cubeMesh(lo, hi).facets();
}

std::vector<Facet> sphereFacets(int facets, float r)
{
    return sphereMesh(facets, r).facets();
}

// Leaves 11 facets. The one dropped is the cube's last, half of the side x = hi, so the hole is a
// triangle with three border edges.
std::vector<Facet> openCubeFacets()
{
    std::vector<Facet> facets = cubeFacets();
    facets.pop_back();
    return facets;
}

namespace {

// Binary STL is little-endian. The bits are copied into an integer because the byte swap works on
// integers, not on floats.
void appendFloat(QByteArray& out, float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    const quint32 le = qToLittleEndian(bits);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

void appendVector(QByteArray& out, const QVector3D& v)
{
    appendFloat(out, v.x());
    appendFloat(out, v.y());
    appendFloat(out, v.z());
}

// Nine significant digits are enough for a float to read back as the same value.
QByteArray number(float f)
{
    return QByteArray::number(double(f), 'g', 9);
}

}  // namespace

QByteArray binaryStl(const std::vector<Facet>& facets, const QByteArray& header)
{
    // The header field is exactly 80 bytes: a longer text is cut, a shorter one padded with
    // blanks. The file then has 84 + 50 * n bytes, 684 for the cube's 12 facets.
    QByteArray out = header.left(80);
    out.append(QByteArray(80 - out.size(), ' '));
    const quint32 count = qToLittleEndian(quint32(facets.size()));
    out.append(reinterpret_cast<const char*>(&count), 4);
    for (const Facet& f : facets) {
        appendVector(out, QVector3D::normal(f.a, f.b, f.c));
        appendVector(out, f.a);
        appendVector(out, f.b);
        appendVector(out, f.c);
        // The attribute byte count that ends each 50-byte facet record; without it the following
        // records would be read shifted.
        out.append(2, '\0');
    }
    return out;
}

QByteArray asciiStl(const std::vector<Facet>& facets, const QByteArray& solidName)
{
    QByteArray out = "solid " + solidName + "\n";
    for (const Facet& f : facets) {
        const QVector3D n = QVector3D::normal(f.a, f.b, f.c);
        out += "  facet normal " + number(n.x()) + " " + number(n.y()) + " " + number(n.z()) + "\n";
        out += "    outer loop\n";
        for (const QVector3D& v : {f.a, f.b, f.c})
            out += "      vertex " + number(v.x()) + " " + number(v.y()) + " " + number(v.z()) + "\n";
        out += "    endloop\n  endfacet\n";
    }
    out += "endsolid " + solidName + "\n";
    return out;
}

QByteArray cubeObj(bool inward)
{
    QByteArray out = "# cube\n";
    for (const QVector3D& v : cubeMesh().vertices)
        out += "v " + number(v.x()) + ' ' + number(v.y()) + ' ' + number(v.z()) + '\n';
    // The cube's six sides as outward quads over its corners (numbered from 1).
    const char* faces[6] = {"1 3 4 2", "5 6 8 7", "1 2 6 5", "3 7 8 4", "1 5 7 3", "2 4 8 6"};
    for (const char* face : faces) {
        // Reversing the corner list turns the side around without moving a vertex: "1 3 4 2"
        // becomes "2 4 3 1".
        QList<QByteArray> corners = QByteArray(face).split(' ');
        if (inward)
            std::reverse(corners.begin(), corners.end());
        out += "f " + corners.join(' ') + "\n";
    }
    return out;
}

QByteArray zipArchive(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        // The inner block destroys the QuaZip before the buffer is read. The central directory is
        // written by close(), so bytes taken earlier would not make an archive.
        QuaZip zip(&buffer);
        zip.open(QuaZip::mdCreate);
        for (const auto& entry : entries) {
            QuaZipFile file(&zip);
            // A fixed time stamp: the same entries give the same bytes.
            QuaZipNewInfo info(entry.first);
            info.dateTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
            file.open(QIODevice::WriteOnly, info);
            file.write(entry.second);
            file.close();
        }
        zip.close();
    }
    return buffer.data();
}

// The relationship's target and the name of the third entry must agree, as a reader finds the
// model through them. The leading '/' in the target stands for the package root and is not part of
// the entry name.
QByteArray threeMfPackage(const QByteArray& modelXml)
{
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
        "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
        "</Relationships>";
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
        "</Types>";
    return zipArchive({{QStringLiteral("[Content_Types].xml"), types},
                       {QStringLiteral("_rels/.rels"), rels},
                       {QStringLiteral("3D/3dmodel.model"), modelXml}});
}

QByteArray objText(const IndexedMesh& mesh)
{
    QByteArray out;
    out.reserve(qsizetype(40) * mesh.vertices.size() + qsizetype(12) * mesh.indices.size());
    for (const QVector3D& v : mesh.vertices)
        out += "v " + number(v.x()) + ' ' + number(v.y()) + ' ' + number(v.z()) + '\n';
    // OBJ counts vertices from 1, the mesh from 0.
    for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3)
        out += "f " + QByteArray::number(mesh.indices[t] + 1) + ' ' + QByteArray::number(mesh.indices[t + 1] + 1) +
               ' ' + QByteArray::number(mesh.indices[t + 2] + 1) + '\n';
    return out;
}

QByteArray amfDocument(const IndexedMesh& mesh, const QByteArray& unit)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf";
    // An empty unit leaves the attribute out altogether, which lets a test cover documents that
    // name no unit.
    if (!unit.isEmpty())
        out += " unit=\"" + unit + '"';
    out += "><object id=\"1\"><mesh><vertices>\n";
    out.reserve(qsizetype(90) * mesh.vertices.size() + qsizetype(25) * mesh.indices.size());
    for (const QVector3D& v : mesh.vertices)
        out += "<vertex><coordinates><x>" + number(v.x()) + "</x><y>" + number(v.y()) + "</y><z>" + number(v.z()) +
               "</z></coordinates></vertex>\n";
    out += "</vertices><volume>\n";
    for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3)
        out += "<triangle><v1>" + QByteArray::number(mesh.indices[t]) + "</v1><v2>" +
               QByteArray::number(mesh.indices[t + 1]) + "</v2><v3>" + QByteArray::number(mesh.indices[t + 2]) +
               "</v3></triangle>\n";
    out += "</volume></mesh></object></amf>\n";
    return out;
}

// Unlike amfDocument, the unit attribute is written even when it is empty. The build item refers
// to the mesh by object id 1, so the two ids have to change together.
QByteArray threeMfModel(const IndexedMesh& mesh, const QByteArray& unit)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"" + unit +
                     "\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>"
                     "<object id=\"1\" type=\"model\"><mesh><vertices>\n";
    out.reserve(qsizetype(60) * mesh.vertices.size() + qsizetype(15) * mesh.indices.size());
    for (const QVector3D& v : mesh.vertices)
        out += "<vertex x=\"" + number(v.x()) + "\" y=\"" + number(v.y()) + "\" z=\"" + number(v.z()) + "\"/>\n";
    out += "</vertices><triangles>\n";
    for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3)
        out += "<triangle v1=\"" + QByteArray::number(mesh.indices[t]) + "\" v2=\"" +
               QByteArray::number(mesh.indices[t + 1]) + "\" v3=\"" + QByteArray::number(mesh.indices[t + 2]) + "\"/>\n";
    out += "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build></model>\n";
    return out;
}

namespace {

// Shifting the bits out gives the low byte first on any host, so no byte-order call is needed.
void appendSlcFloat(QByteArray& out, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out.append(char((bits >> (8 * i)) & 0xff));
}

void appendSlcCount(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

}  // namespace

// Puts together the header text, a table of thickness rows and the layers with their closed
// boundaries. The table and the layers are written independently, so a caller can make them
// disagree on purpose.
QByteArray slcFile(const QList<SlcLayer>& layers, const QList<std::pair<float, float>>& table,
                   const QByteArray& header, bool endMarker)
{
    QByteArray out = header;
    out.append(QByteArray(256, '\0'));
    // The row count takes a single byte, so the table must not exceed 255 rows. A row has 16
    // bytes: two floats and eight zero bytes.
    out.append(char(table.size()));
    for (const auto& [minimumZ, thickness] : table) {
        appendSlcFloat(out, minimumZ);
        appendSlcFloat(out, thickness);
        out.append(QByteArray(8, '\0'));
    }
    for (const SlcLayer& layer : layers) {
        appendSlcFloat(out, layer.z);
        appendSlcCount(out, quint32(layer.boundaries.size()));
        for (const QPolygonF& boundary : layer.boundaries) {
            appendSlcCount(out, quint32(boundary.size()));
            appendSlcCount(out, 0);
            for (const QPointF& p : boundary) {
                appendSlcFloat(out, float(p.x()));
                appendSlcFloat(out, float(p.y()));
            }
        }
    }
    // The marker has the shape of a layer head, a height and a count, with all bits set in the
    // count. Without it the file just ends after the last layer.
    if (endMarker) {
        appendSlcFloat(out, 0.0f);
        appendSlcCount(out, 0xFFFFFFFFu);
    }
    return out;
}

QList<QPolygonF> squareWithHole(float side, float hole)
{
    const double a = side * 0.5;
    const double b = hole * 0.5;
    // The outer contour runs counter-clockwise and the hole clockwise. Both repeat their first
    // point at the end, so a square has five points.
    QList<QPolygonF> boundaries = {QPolygonF({{-a, -a}, {a, -a}, {a, a}, {-a, a}, {-a, -a}})};
    if (hole > 0.0f)
        boundaries.append(QPolygonF({{-b, -b}, {-b, b}, {b, b}, {b, -b}, {-b, -b}}));
    return boundaries;
}

QList<SlcLayer> slcBlock(int count, float thickness, float side, float hole)
{
    QList<SlcLayer> layers;
    // A layer's z is its upper side: three layers of 0.5 lie at 0.5, 1.0 and 1.5. Multiplying
    // instead of adding up keeps rounding errors from growing with the height.
    for (int i = 0; i < count; ++i)
        layers.append({float((i + 1) * thickness), squareWithHole(side, hole)});
    return layers;
}

// The folder must exist, since opening a file creates none. The data is flushed and the file
// closed when `file` goes out of scope, before the caller can use the path.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray recentFilesXml(const QStringList& paths)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RecentFiles>\n";
    for (const QString& path : paths) {
        // A null path gives an element without the attribute; an empty but non-null one gives
        // path="". The two are different cases for a reader.
        if (path.isNull()) {
            xml += "    <File/>\n";
            continue;
        }
        QString escaped = path.toHtmlEscaped();
        xml += "    <File path=\"" + escaped.toUtf8() + "\"/>\n";
    }
    return xml + "</RecentFiles>\n";
}

namespace {

// Collects triangles with three vertices of their own each, so neighbours share positions but no
// indices.
struct ArchBuilder
{
    IndexedMesh mesh;
    void triangle(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        for (const QVector3D& v : {a, b, c}) {
            mesh.indices.append(static_cast<unsigned int>(mesh.vertices.size()));
            mesh.vertices.append(v);
        }
    }
    // Counter-clockwise seen from outside when a, b, c, d run that way.
    void quad(const QVector3D& a, const QVector3D& b, const QVector3D& c, const QVector3D& d)
    {
        // Both halves share the diagonal a-c and keep the direction of the quad.
        triangle(a, b, c);
        triangle(a, c, d);
    }
};

// The centre line is half an ellipse with these radii, moved along y by the shift. The band
// reaches kArchHalfBand to both sides and is cut into kArchAcross strips, which takes kArchAcross
// + 1 points across.
constexpr float kArchRadiusX = 21.0f;
constexpr float kArchRadiusY = 36.0f;
constexpr float kArchShiftY = -18.0f;
constexpr float kArchHalfBand = 4.0f;
constexpr float kArchBase = 6.0f;
constexpr int kArchAcross = 4;

// A point of the band at parameter t (0..pi along the U) and offset s
// (-1 inner .. 1 outer) across it.
QVector3D archPoint(double t, double s, float z)
{
    // (nx, ny) is the ellipse's normal, not the direction from its centre; divided by its length,
    // it keeps the band 8 wide all along. At t = 0 the inner edge (s = -1) lies at x = 17 and the
    // outer (s = 1) at x = 25, both at y = -18.
    const double nx = kArchRadiusY * std::cos(t);
    const double ny = kArchRadiusX * std::sin(t);
    const double len = std::hypot(nx, ny);
    const double x = kArchRadiusX * std::cos(t) + s * kArchHalfBand * nx / len;
    const double y = kArchRadiusY * std::sin(t) + kArchShiftY + s * kArchHalfBand * ny / len;
    return QVector3D(float(x), float(y), z);
}

float archTop(double t, double s)
{
    // Seven bumps between t = 0 and pi, from 14 up to 16 in the middle of the band and up to 15 at
    // its edges. The top thus stays above kArchBase, which the upper wall quads need in order not
    // to fold over.
    return 14.0f + 2.0f * float(std::abs(std::sin(7 * t)) * (1 - 0.5 * s * s));
}

IndexedMesh archPlaced(IndexedMesh mesh, float turnDegrees, bool upsideDown)
{
    QMatrix4x4 m;
    // QMatrix4x4 multiplies from the right, so the half turn about x acts on the vertices first
    // and the turn about z second. Both are rotations, which keep the winding.
    m.rotate(turnDegrees, 0, 0, 1);
    if (upsideDown)
        m.rotate(180, 1, 0, 0);
    float zMin = 1e30f;
    for (QVector3D& v : mesh.vertices) {
        v = m.map(v);
        zMin = std::min(zMin, v.z());
    }
    // Turning upside down moves the mesh below zero; this sets its lowest point back on z = 0.
    for (QVector3D& v : mesh.vertices)
        v.setZ(v.z() - zMin);
    return mesh;
}

}  // namespace

// Builds floor, top, side walls and the two leg ends from one grid in t and s, then places the
// result. Floor, top and walls take 24 triangles per segment and the ends 16 in all, so 100
// segments give 2416. `segments` must be at least 1, as t divides by it.
IndexedMesh archMesh(float turnDegrees, bool upsideDown, int segments)
{
    ArchBuilder b;
    const double pi = std::acos(-1.0);
    auto t = [&](int k) { return pi * k / segments; };
    auto s = [&](int j) { return -1.0 + 2.0 * j / kArchAcross; };
    for (int k = 0; k < segments; ++k)
        for (int j = 0; j < kArchAcross; ++j)
            b.quad(archPoint(t(k), s(j), 0), archPoint(t(k + 1), s(j), 0), archPoint(t(k + 1), s(j + 1), 0),
                   archPoint(t(k), s(j + 1), 0));
    auto top = [&](int k, int j) { return archPoint(t(k), s(j), archTop(t(k), s(j))); };
    // The corners go round the other way than in the floor loop, so these quads face up where the
    // floor's face down.
    for (int k = 0; k < segments; ++k)
        for (int j = 0; j < kArchAcross; ++j)
            b.quad(top(k, j), top(k, j + 1), top(k + 1, j + 1), top(k + 1, j));
    for (int k = 0; k < segments; ++k) {
        // Outer and inner walls, split at the base's top.
        for (int side : {kArchAcross, 0}) {
            const QVector3D a0 = archPoint(t(k), s(side), 0), a1 = archPoint(t(k + 1), s(side), 0);
            const QVector3D m0 = archPoint(t(k), s(side), kArchBase), m1 = archPoint(t(k + 1), s(side), kArchBase);
            const QVector3D h0 = top(k, side), h1 = top(k + 1, side);
            // The outer and the inner wall look in opposite directions, so their quads are wound
            // in opposite order.
            if (side == kArchAcross) {
                b.quad(a1, a0, m0, m1);
                b.quad(m1, m0, h0, h1);
            } else {
                b.quad(a0, a1, m1, m0);
                b.quad(m0, m1, h1, h0);
            }
        }
    }
    for (int end : {0, segments}) {
        for (int j = 0; j < kArchAcross; ++j) {
            const QVector3D a = archPoint(t(end), s(j), 0), c = archPoint(t(end), s(j + 1), 0);
            const QVector3D ta = top(end, j), tc = top(end, j + 1);
            // Both leg ends face -y, but the offset s runs towards +x at t = 0 and towards -x at t
            // = pi. Swapping the corners makes up for that.
            if (end == 0)
                b.quad(a, c, tc, ta);
            else
                b.quad(c, a, ta, tc);
        }
    }
    return archPlaced(b.mesh, turnDegrees, upsideDown);
}

// Gives each triangle its own three vertices, the way an STL file holds them: the cube's 8 become
// 36. The triangle order stays.
IndexedMesh unsharedCorners(const IndexedMesh& mesh)
{
    ArchBuilder b;
    for (int i = 0; i + 2 < mesh.indices.size(); i += 3)
        b.triangle(mesh.vertices[int(mesh.indices[i])], mesh.vertices[int(mesh.indices[i + 1])],
                   mesh.vertices[int(mesh.indices[i + 2])]);
    return b.mesh;
}

// Centred in x and y with its underside at z = 0. Splitting all 12 triangles twice gives 12 * 9 =
// 108, and unsharing the corners then gives 324 vertices.
IndexedMesh barMesh(float length, float width, float height, float turnDegrees)
{
    const IndexedMesh cube = cubeMesh(QVector3D(-length / 2, -width / 2, 0), QVector3D(length / 2, width / 2, height));
    QList<int> all;
    for (int i = 0; i < cube.indices.size() / 3; ++i)
        all.append(i);
    return archPlaced(unsharedCorners(fanSplitTriangles(cube, all, 2)), turnDegrees, false);
}

}  // namespace MeshFileHelpers

namespace MeshFileHelpers {

// Keeps the full vertex list, so the remaining indices stay valid. Vertices used by dropped
// triangles alone stay behind without a user.
IndexedMesh withoutTriangles(const IndexedMesh& mesh,
                             const std::function<bool(const QVector3D&, const QVector3D&, const QVector3D&)>& drop)
{
    IndexedMesh out;
    out.vertices = mesh.vertices;
    for (qsizetype i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const QVector3D& a = mesh.vertices[qsizetype(mesh.indices[i])];
        const QVector3D& b = mesh.vertices[qsizetype(mesh.indices[i + 1])];
        const QVector3D& c = mesh.vertices[qsizetype(mesh.indices[i + 2])];
        if (!drop(a, b, c))
            out.indices.append({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }
    return out;
}

IndexedMesh cubeWithoutTop(const QVector3D& lo, const QVector3D& hi)
{
    const float top = hi.z();
    return withoutTriangles(cubeMesh(lo, hi), [top](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        // Exact comparison works here because cubeMesh copies hi.z() into the corners unchanged.
        // The two top triangles go and ten remain.
        return a.z() == top && b.z() == top && c.z() == top;
    });
}

// Exchanging two corners reverses a triangle without moving it. Numbers must lie within the mesh,
// and a number listed twice ends up unflipped.
IndexedMesh withFlippedTriangles(const IndexedMesh& mesh, const QList<int>& triangles)
{
    IndexedMesh out = mesh;
    for (int t : triangles)
        std::swap(out.indices[qsizetype(3 * t + 1)], out.indices[qsizetype(3 * t + 2)]);
    return out;
}

IndexedMesh withDuplicatedTriangles(const IndexedMesh& mesh, const QList<int>& triangles)
{
    IndexedMesh out = mesh;
    for (int t : triangles) {
        const qsizetype i = qsizetype(3 * t);
        // The copy starts one corner later, (b, c, a) for (a, b, c): same triangle and same
        // winding, but not the same index triple. Copies go to the end, so existing triangle
        // numbers still hold.
        out.indices.append({mesh.indices[i + 1], mesh.indices[i + 2], mesh.indices[i]});
    }
    return out;
}

// Flips triangles 7, 104, 201 and so on, then repeats 11, 142, 273 and so on. Flipping comes
// first, so a copy has the winding its original has by then. A 12-triangle cube gets one of each;
// a mesh of seven triangles or fewer comes back unchanged.
IndexedMesh withFlippedAndRepeatedTriangles(const IndexedMesh& mesh)
{
    QList<int> flipped, doubled;
    const int triangles = int(mesh.indices.size() / 3);
    for (int t = 7; t < triangles; t += 97)
        flipped << t;
    for (int t = 11; t < triangles; t += 131)
        doubled << t;
    return withDuplicatedTriangles(withFlippedTriangles(mesh, flipped), doubled);
}

IndexedMesh joinedMeshes(const IndexedMesh& a, const IndexedMesh& b)
{
    IndexedMesh out = a;
    // The second mesh's indices move up by the first one's vertex count: for two cubes, index 0 of
    // the second becomes 8. Touching vertices are not merged.
    const auto offset = unsigned(a.vertices.size());
    out.vertices += b.vertices;
    for (unsigned index : b.indices)
        out.indices.append(index + offset);
    return out;
}

// The small hole is the single triangle with the highest centroid, the first found if several tie.
// The large one is whatever has its centroid below z = -capDepth, so capDepth is measured from the
// sphere's centre and a larger value makes a smaller hole.
IndexedMesh sphereWithSmallAndLargeHole(int facets, float r, float capDepth)
{
    const IndexedMesh sphere = sphereMesh(facets, r);
    const auto centroidZ = [&sphere](qsizetype i) {
        return (sphere.vertices[qsizetype(sphere.indices[i])].z() + sphere.vertices[qsizetype(sphere.indices[i + 1])].z()
                + sphere.vertices[qsizetype(sphere.indices[i + 2])].z())
               / 3.0f;
    };
    qsizetype top = 0;
    for (qsizetype i = 0; i + 2 < sphere.indices.size(); i += 3) {
        if (centroidZ(i) > centroidZ(top))
            top = i;
    }
    IndexedMesh out;
    out.vertices = sphere.vertices;
    for (qsizetype i = 0; i + 2 < sphere.indices.size(); i += 3) {
        if (i != top && centroidZ(i) >= -capDepth)
            out.indices.append({sphere.indices[i], sphere.indices[i + 1], sphere.indices[i + 2]});
    }
    return out;
}

IndexedMesh withPunchedHoles(const IndexedMesh& mesh, int holes, int minRingEdges, int maxRingEdges)
{
    // Without this, an empty mesh would lead to divisions by zero below.
    if (mesh.indices.isEmpty() || holes < 1)
        return mesh;
    QVector3D centre;
    for (const QVector3D& v : mesh.vertices)
        centre += v;
    centre /= float(mesh.vertices.size());
    double radius = 0.0, area = 0.0;
    for (const QVector3D& v : mesh.vertices)
        radius += double((v - centre).length());
    radius /= double(mesh.vertices.size());
    for (qsizetype i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const QVector3D& a = mesh.vertices[qsizetype(mesh.indices[i])];
        const QVector3D& b = mesh.vertices[qsizetype(mesh.indices[i + 1])];
        const QVector3D& c = mesh.vertices[qsizetype(mesh.indices[i + 2])];
        area += 0.5 * double(QVector3D::crossProduct(b - a, c - a).length());
    }
    area /= double(mesh.indices.size() / 3);
    // The edge of an equilateral triangle with the mean area, from area = sqrt(3) / 4 * edge^2. It
    // turns a wished number of border edges into a length.
    const double edge = std::sqrt(4.0 * area / std::sqrt(3.0));
    // Fibonacci directions keep the holes apart.
    struct Hole {
        QVector3D direction;
        float cosLimit;
    };
    QList<Hole> cut;
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < holes; ++i) {
        // Steps evenly from pole to pole, half a step away from either, while the golden angle
        // turns each direction about the y axis.
        const double y = 1.0 - 2.0 * (i + 0.5) / holes;
        const double ring = std::sqrt(1.0 - y * y);
        // The sizes grow evenly from the first hole to the last: five holes from 4 to 12 edges get
        // 4, 6, 8, 10 and 12. A single hole takes the minimum, which also avoids dividing by holes
        // - 1 = 0.
        const int edges = holes > 1 ? minRingEdges + (maxRingEdges - minRingEdges) * i / (holes - 1) : minRingEdges;
        // Opening angle of a circle whose circumference is `edges` mean edges, on a sphere of the
        // mean radius. The limit of 0.7 keeps asin defined and the angle below about 45 degrees.
        const double cap = std::asin(std::min(0.7, edges * edge / (2.0 * M_PI * radius)));
        cut.append({QVector3D(float(ring * std::cos(golden * i)), float(y), float(ring * std::sin(golden * i))),
                    float(std::cos(cap))});
    }
    return withoutTriangles(mesh, [&cut, centre](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        // A triangle goes when its centroid, seen from the centre, lies inside a hole's cone. A
        // larger cosine means a smaller angle, hence the '>'.
        const QVector3D direction = ((a + b + c) / 3.0f - centre).normalized();
        for (const Hole& hole : cut) {
            if (QVector3D::dotProduct(direction, hole.direction) > hole.cosLimit)
                return true;
        }
        return false;
    });
}

// Upper half of a sphere with an open rim of `segments` edges at z = 0. The rings end at the
// equator, so there is no south pole to treat, and 8 segments with 2 rings give 8 + 16 = 24
// triangles.
IndexedMesh openDome(int segments, int rings, float r)
{
    IndexedMesh mesh;
    mesh.vertices.append(QVector3D(0, 0, r));
    for (int ring = 1; ring <= rings; ++ring) {
        const double theta = 0.5 * M_PI * ring / rings;
        for (int s = 0; s < segments; ++s) {
            const double phi = 2 * M_PI * s / segments;
            mesh.vertices.append(QVector3D(float(r * std::sin(theta) * std::cos(phi)),
                                           float(r * std::sin(theta) * std::sin(phi)), float(r * std::cos(theta))));
        }
    }
    const auto at = [segments](int ring, int s) {
        return ring == 0 ? 0u : unsigned(1 + (ring - 1) * segments + s % segments);
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int s = 0; s < segments; ++s) {
            mesh.indices.append({at(ring, s), at(ring + 1, s), at(ring + 1, s + 1)});
            if (ring != 0)
                mesh.indices.append({at(ring, s), at(ring + 1, s + 1), at(ring, s + 1)});
        }
    }
    return mesh;
}

namespace {

// The arch's centre line: a leg up x = -radius, the half circle over +y, the
// other leg down x = +radius; its point and left-hand normal at length s.
struct ArchCentre
{
    static constexpr double radius = 20.0;
    static constexpr double leg = 15.0;

    // Two legs of 15 and a half circle of radius 20: about 92.8.
    static double length() { return 2.0 * leg + M_PI * radius; }

    static void at(double s, double& x, double& y, double& nx, double& ny)
    {
        if (s < leg) {
            x = -radius, y = s - leg, nx = -1.0, ny = 0.0;
        } else if (s > leg + M_PI * radius) {
            x = radius, y = -(s - leg - M_PI * radius), nx = 1.0, ny = 0.0;
        } else {
            // The angle falls from pi to 0 as s grows. At the joints it gives (-20, 0) and (20,
            // 0), the points where the legs end, so the line has no gap.
            const double phi = M_PI - (s - leg) / radius;
            x = radius * std::cos(phi), y = radius * std::sin(phi), nx = std::cos(phi), ny = std::sin(phi);
        }
    }
};

// The ridge's profile across, u from -7 to 7 mm: z = 10 cos^2(pi u / 14),
// tabulated by arc length so that the grid's steps across are even.
struct ArchProfile
{
    static constexpr double halfWidth = 7.0;
    static constexpr double height = 10.0;
    // Parallel tables: arc[k] is the length of the profile from its left end to u[k]. It rises
    // from entry to entry, which the binary search in uAt needs.
    std::vector<double> u, arc;

    ArchProfile()
    {
        constexpr int samples = 20000;
        for (int k = 0; k <= samples; ++k) {
            const double uk = -halfWidth + 2.0 * halfWidth * k / samples;
            if (k > 0) {
                const double du = uk - u.back(), dz = z(uk) - z(u.back());
                arc.push_back(arc.back() + std::sqrt(du * du + dz * dz));
            } else {
                arc.push_back(0.0);
            }
            u.push_back(uk);
        }
    }

    static double z(double uk)
    {
        // Gives 10 at u = 0, 5 at u = 3.5 and 0 at either edge, where the slope also levels out.
        const double c = std::cos(M_PI * uk / (2.0 * halfWidth));
        return height * c * c;
    }

    double length() const { return arc.back(); }

    double uAt(double a) const
    {
        // Finds the first entry not below `a` and interpolates from the one before it. Lengths
        // outside the table give the end values, and the first return also makes sure that k - 1
        // exists.
        const auto hi = std::lower_bound(arc.begin(), arc.end(), a);
        if (hi == arc.begin())
            return u.front();
        if (hi == arc.end())
            return u.back();
        const std::size_t k = std::size_t(hi - arc.begin());
        const double t = (a - arc[k - 1]) / (arc[k] - arc[k - 1]);
        return u[k - 1] + t * (u[k] - u[k - 1]);
    }
};

}  // namespace

IndexedMesh openArchScan(int triangles)
{
    const ArchProfile profile;
    const double along = ArchCentre::length(), across = profile.length();
    // Edge of a square cell if the unrolled surface is shared out among triangles / 2 cells. The
    // lower bound of 2 covers requests that are tiny, zero or negative.
    const double step = std::sqrt(along * across / std::max(2.0, triangles / 2.0));
    // Rounding to whole steps means the result, 2 * ns * na triangles, only comes near the number
    // asked for. At least one step is kept each way.
    const int ns = std::max(1, int(std::lround(along / step)));
    const int na = std::max(1, int(std::lround(across / step)));
    IndexedMesh mesh;
    mesh.vertices.reserve(qsizetype(ns + 1) * (na + 1));
    for (int i = 0; i <= ns; ++i) {
        double x, y, nx, ny;
        ArchCentre::at(along * i / ns, x, y, nx, ny);
        // The ridge sinks to the rim's height over the last 6 mm at either end,
        // as a scan fades out behind the last teeth.
        const double end = std::min(along * i / ns, along * (ns - i) / ns) / 6.0;
        // Full height from 6 mm inwards, half of it at 3 mm, since sin^2(pi / 4) = 0.5, and none
        // at the very end.
        const double sink = end >= 1.0 ? 1.0 : std::pow(std::sin(0.5 * M_PI * end), 2);
        for (int j = 0; j <= na; ++j) {
            const double u = profile.uAt(across * j / na);
            mesh.vertices.append(QVector3D(float(x + u * nx), float(y + u * ny), float(sink * ArchProfile::z(u))));
        }
    }
    const auto at = [na](int i, int j) { return unsigned(i * (na + 1) + j); };
    mesh.indices.reserve(qsizetype(6) * ns * na);
    // The centre line turns clockwise seen from above and u grows outward, so
    // (along, u, up) is right-handed and (i, j), (i + 1, j), (i, j + 1) faces up.
    for (int i = 0; i < ns; ++i) {
        for (int j = 0; j < na; ++j) {
            mesh.indices.append({at(i, j), at(i + 1, j), at(i, j + 1)});
            mesh.indices.append({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return mesh;
}

// A floor fanned out from vertex 0 and a wall around it, open at the top: 3 * segments triangles
// on 2 * segments + 1 vertices.
IndexedMesh openTube(int segments, float radius, float height, float saddle)
{
    IndexedMesh mesh;
    mesh.vertices.append(QVector3D(0, 0, 0));
    for (int s = 0; s < segments; ++s) {
        const double phi = 2 * M_PI * s / segments;
        const float x = float(radius * std::cos(phi)), y = float(radius * std::sin(phi));
        mesh.vertices.append(QVector3D(x, y, 0.0f));
        // A saddle other than 0 makes the rim wave twice around, so it lies in no plane: with
        // height 10 and saddle 2 it is at 12 on the x axis and at 8 on the y axis.
        mesh.vertices.append(QVector3D(x, y, float(height + saddle * std::cos(2 * phi))));
    }
    // Floor and rim vertices alternate after the centre, odd indices below and even ones above.
    // The modulo closes the wall at the seam.
    const auto bottom = [segments](int s) { return unsigned(1 + 2 * (s % segments)); };
    const auto top = [segments](int s) { return unsigned(2 + 2 * (s % segments)); };
    for (int s = 0; s < segments; ++s) {
        mesh.indices.append({0u, bottom(s + 1), bottom(s)});
        mesh.indices.append({bottom(s), bottom(s + 1), top(s + 1)});
        mesh.indices.append({bottom(s), top(s + 1), top(s)});
    }
    return mesh;
}

}  // namespace MeshFileHelpers
