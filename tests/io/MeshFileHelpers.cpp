/*
 * Builds facet lists for simple solids and serialises meshes as STL, OBJ or 3MF bytes entirely in
 * memory; only writeFile touches the disk. The facet makers feed the two STL writers, while the
 * OBJ cube is spelled out as text and a 3MF package is model XML wrapped by zipArchive. Facets
 * wind counter-clockwise seen from outside, and the STL normals are computed from that winding
 * rather than stored.
 */
#include "MeshFileHelpers.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MeshFileHelpers {

std::vector<Facet> cubeFacets(const QVector3D& lo, const QVector3D& hi)
{
    // Corners 0 to 3 go round the lo.z face and 4 to 7 lie directly above them, so corner i + 4 is
    // corner i raised to hi.z. The index table below depends on this order.
    const QVector3D p[8] = {
        {lo.x(), lo.y(), lo.z()}, {hi.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), lo.z()}, {lo.x(), hi.y(), lo.z()},
        {lo.x(), lo.y(), hi.z()}, {hi.x(), lo.y(), hi.z()}, {hi.x(), hi.y(), hi.z()}, {lo.x(), hi.y(), hi.z()}};
    // Each pair of rows is one side of the cube. Row {0, 2, 1} of the default cube runs (0,0,0),
    // (10,10,0), (10,0,0), whose cross product points to -z, out of the bottom.
    const int tri[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<Facet> facets;
    for (const auto& t : tri)
        facets.push_back({p[t[0]], p[t[1]], p[t[2]]});
    return facets;
}

std::vector<Facet> openCubeFacets()
{
    std::vector<Facet> facets = cubeFacets();
    // Drops {3, 4, 7}, half of the lo.x side, which leaves eleven facets and a three-edged hole.
    facets.pop_back();
    return facets;
}

namespace {

void appendFloat(QByteArray& out, float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    // STL stores little-endian floats, so the bits are swapped on a big-endian host and left alone
    // elsewhere.
    const quint32 le = qToLittleEndian(bits);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

void appendVector(QByteArray& out, const QVector3D& v)
{
    appendFloat(out, v.x());
    appendFloat(out, v.y());
    appendFloat(out, v.z());
}

QByteArray number(float f)
{
    // Nine significant digits are enough for a finite float to read back as the same value.
    return QByteArray::number(double(f), 'g', 9);
}

}  // namespace

QByteArray binaryStl(const std::vector<Facet>& facets, const QByteArray& header)
{
    QByteArray out = header.left(80);
    // The header must fill exactly 80 bytes, because the count and facets are found by offset. A
    // longer header was cut above and a shorter one is padded with blanks. The twelve-facet cube
    // then takes 80 + 4 + 12 * 50 = 684 bytes.
    out.append(QByteArray(80 - out.size(), ' '));
    const quint32 count = qToLittleEndian(quint32(facets.size()));
    out.append(reinterpret_cast<const char*>(&count), 4);
    for (const Facet& f : facets) {
        appendVector(out, QVector3D::normal(f.a, f.b, f.c));
        appendVector(out, f.a);
        appendVector(out, f.b);
        appendVector(out, f.c);
        // The two-byte attribute field that ends each 50-byte facet record.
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
    QByteArray out = "# cube\n"
                     "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\n"
                     "v 0 0 10\nv 10 0 10\nv 10 10 10\nv 0 10 10\n";
    // OBJ numbers vertices from 1. Reversing "1 4 3 2" gives "2 3 4 1", the same quad wound the
    // other way, so its normal flips.
    const char* faces[6] = {"1 4 3 2", "5 6 7 8", "1 2 6 5", "2 3 7 6", "3 4 8 7", "4 1 5 8"};
    for (const char* face : faces) {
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
        QuaZip zip(&buffer);
        zip.open(QuaZip::mdCreate);
        for (const auto& entry : entries) {
            QuaZipFile file(&zip);
            file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first));
            file.write(entry.second);
            file.close();
        }
        // Closing writes the zip's central directory, so it has to happen before the buffer is
        // read below.
        zip.close();
    }
    return buffer.data();
}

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

QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes)
{
    // The folder must already exist, since QFile creates none. The file is closed when it goes out
    // of scope, so the bytes are written out before the caller uses the path.
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

}  // namespace MeshFileHelpers

namespace MeshFileHelpers {

std::vector<Facet> sphereFacets(int facets, float r)
{
    // rings x segments x 2 facets, minus the poles' degenerate halves.
    const int segments = std::max(8, int(std::sqrt(double(facets))));
    // The first and last ring give one facet per segment and the others two, so the total is 2 *
    // segments * (rings - 1). Asking for 1000 gives 31 segments and 17 rings, hence 992 facets;
    // the lower bounds give 48 at the least.
    const int rings = std::max(4, facets / (2 * segments) + 1);
    auto point = [&](int ring, int segment) {
        const double theta = M_PI * ring / rings;
        // The modulo brings the last column back to segment 0 with identical coordinates, so the
        // seam closes without a rounding gap.
        const double phi = 2 * M_PI * (segment % segments) / segments;
        // Both poles are returned as exact points: sin(pi) is not quite zero in floating point, so
        // computed ones would differ from segment to segment.
        if (ring == 0)
            return QVector3D(0, 0, r);
        if (ring == rings)
            return QVector3D(0, 0, -r);
        return QVector3D(float(r * std::sin(theta) * std::cos(phi)), float(r * std::sin(theta) * std::sin(phi)),
                         float(r * std::cos(theta)));
    };
    std::vector<Facet> out;
    out.reserve(std::size_t(2 * rings * segments));
    for (int ring = 0; ring < rings; ++ring) {
        for (int s = 0; s < segments; ++s) {
            const QVector3D a = point(ring, s), b = point(ring + 1, s), c = point(ring + 1, s + 1), d = point(ring, s + 1);
            // In the last ring b and c are both the south pole, and in the first ring a and d are
            // both the north pole. The half that would have two equal corners is left out.
            if (ring != rings - 1)
                out.push_back({a, b, c});
            if (ring != 0)
                out.push_back({a, c, d});
        }
    }
    return out;
}

}  // namespace MeshFileHelpers
