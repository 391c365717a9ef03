#pragma once

#include <QByteArray>
#include <QList>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <functional>
#include <utility>
#include <vector>

// The one library of mesh fixtures: the meshes and the file writers that the
// tests, the benchmarks and the fuzz seed corpus all use.
namespace MeshFileHelpers {

struct Facet {
    QVector3D a, b, c;
};

// Shared corners and three corner numbers per triangle.
struct IndexedMesh {
    QList<QVector3D> vertices;
    QList<unsigned int> indices;

    std::vector<Facet> facets() const;
};

// The axis-aligned cube from lo to hi: its 8 corners numbered by bits (x, y, z)
// and 12 outward, counter-clockwise triangles.
IndexedMesh cubeMesh(const QVector3D& lo = QVector3D(0, 0, 0), const QVector3D& hi = QVector3D(10, 10, 10));
// A closed UV sphere of radius r with about `facets` triangles.
IndexedMesh sphereMesh(int facets, float r = 20.0f);
// The box from lo to hi cut along its diagonal from the edge (y = lo, z = hi)
// to the edge (y = hi, z = lo): a bottom, a back at y = lo, two triangular
// ends and a slope facing +y +z (45 degrees when the box's y and z sides are
// equal); 8 outward triangles.
IndexedMesh wedgeMesh(const QVector3D& lo, const QVector3D& hi);
// The mesh with each listed triangle split about its centroid into three,
// `levels` times over (3^levels triangles each); no corner lands on an edge,
// so a closed mesh stays closed. The split triangles keep their facing.
IndexedMesh fanSplitTriangles(const IndexedMesh& mesh, const QList<int>& triangles, int levels);
// A closed, lumpy organic blob of about `facets` triangles, about 62 x 62 x 48
// mm like the reference bunny, centred on the origin in x and y and resting
// on z = 0; its outline seen from above is irregular.
IndexedMesh organicMesh(int facets);

// The facets of the cube and of the sphere above.
std::vector<Facet> cubeFacets(const QVector3D& lo = QVector3D(0, 0, 0), const QVector3D& hi = QVector3D(10, 10, 10));
std::vector<Facet> sphereFacets(int facets, float r = 20.0f);
// The cube with one facet missing (one hole).
std::vector<Facet> openCubeFacets();

QByteArray binaryStl(const std::vector<Facet>& facets, const QByteArray& header = QByteArray());
QByteArray asciiStl(const std::vector<Facet>& facets, const QByteArray& solidName = "cube");

// An OBJ of triangles over shared vertices.
QByteArray objText(const IndexedMesh& mesh);
// The cube as an OBJ of six quads; `inward` reverses every face.
QByteArray cubeObj(bool inward = false);

// An AMF document of one object in the plain form (coordinates and corner
// numbers as child elements), with the given root unit unless it is empty.
QByteArray amfDocument(const IndexedMesh& mesh, const QByteArray& unit = QByteArray());
// A 3MF model part of one object placed by one build item, in the plain form
// (numbers as attributes).
QByteArray threeMfModel(const IndexedMesh& mesh, const QByteArray& unit = "millimeter");

// A zip archive holding the given entries in order.
QByteArray zipArchive(const std::vector<std::pair<QString, QByteArray>>& entries);

// A 3MF package: relationships pointing at "/3D/3dmodel.model" and that part.
QByteArray threeMfPackage(const QByteArray& modelXml);

// An SLC contour file: the header text (its CR LF SUB terminator included),
// the 256 reserved bytes, the sampling table ((minimum z, thickness) per
// entry), one block per layer (z and its boundaries) and, unless left out,
// the end marker.
struct SlcLayer {
    float z = 0.0f;
    QList<QPolygonF> boundaries;
};
QByteArray slcFile(const QList<SlcLayer>& layers, const QList<std::pair<float, float>>& table = {{0.0f, 0.05f}},
                   const QByteArray& header = "-SLCVER 2.0 -UNIT MM\r\n\x1a", bool endMarker = true);
// A square of `side` centred on the origin, counter-clockwise, with a
// clockwise square hole of `hole` in its middle (none when hole is 0).
QList<QPolygonF> squareWithHole(float side, float hole);
// `count` layers of that outline, `thickness` apart.
QList<SlcLayer> slcBlock(int count, float thickness, float side = 10.0f, float hole = 2.0f);

// A recent-files history document: one "File" element per path in a root
// "RecentFiles", indented by four spaces; a null path leaves "path" out.
QByteArray recentFilesXml(const QStringList& paths);
// A dental arch with known ground truth: a U-shaped band 50 mm across and
// 40 mm deep, opening toward -y, on a flat 6 mm base, with bumps on its top,
// about `segments` steps along the U. Every triangle has its own three
// corners (so per-corner face normals are exact) and the bottom's triangles
// come first. Turned by `turnDegrees` about +z, after a half turn about x
// when upsideDown; the result rests on z = 0.
IndexedMesh archMesh(float turnDegrees = 0.0f, bool upsideDown = false, int segments = 120);
// A straight bar of that length along x, turned about +z, resting on z = 0,
// every triangle on its own corners and finely split.
IndexedMesh barMesh(float length, float width, float height, float turnDegrees = 0.0f);
// The mesh with every triangle on its own three corners, in the same order.
IndexedMesh unsharedCorners(const IndexedMesh& mesh);

// Broken meshes for the repair tests and benchmarks.
// The mesh without the triangles for which `drop` holds (given the
// triangle's three corners); unused corners stay in the vertex list.
IndexedMesh withoutTriangles(const IndexedMesh& mesh,
                             const std::function<bool(const QVector3D&, const QVector3D&, const QVector3D&)>& drop);
// The cube without the two triangles of its top face (z = hi): one square hole.
IndexedMesh cubeWithoutTop(const QVector3D& lo = QVector3D(0, 0, 0), const QVector3D& hi = QVector3D(10, 10, 10));
// The listed triangles turned inward (their corners reversed).
IndexedMesh withFlippedTriangles(const IndexedMesh& mesh, const QList<int>& triangles);
// Every listed triangle added a second time, its corners rotated by one.
IndexedMesh withDuplicatedTriangles(const IndexedMesh& mesh, const QList<int>& triangles);
// Every 97th triangle from the 8th turned inward and every 131st from the
// 12th added a second time: the flipped and repeated faces of a broken file.
IndexedMesh withFlippedAndRepeatedTriangles(const IndexedMesh& mesh);
// The two meshes in one list; the second's corners numbered after the first's.
IndexedMesh joinedMeshes(const IndexedMesh& a, const IndexedMesh& b);
// A sphere of radius r with a small hole (the one triangle nearest the
// north pole removed) and a large one (every triangle whose centroid lies
// below z = -capDepth removed).
IndexedMesh sphereWithSmallAndLargeHole(int facets, float r, float capDepth);
// The mesh with `holes` holes spread over it (seen from its centre, so for
// roughly round shapes), their borders from about minRingEdges to about
// maxRingEdges edges long.
IndexedMesh withPunchedHoles(const IndexedMesh& mesh, int holes, int minRingEdges, int maxRingEdges);
// The upper half of a UV sphere of radius r, open at z = 0, with `segments`
// border edges and `rings` rings: 2 x rings x segments - segments triangles.
IndexedMesh openDome(int segments, int rings, float r);
// An open scan of a dental arch: a ridge 10 mm high and 14 mm wide at its
// foot, running along a U (a half circle of radius 20 mm, opening toward -y,
// and two 15 mm legs) and sinking to z = 0 at both ends; its whole rim lies
// open at z = 0. About
// `triangles` triangles of one size (right triangles on a grid that is
// uniform in arc length both along and across the ridge), outward.
IndexedMesh openArchScan(int triangles);

// A tube of `segments` sides around the z axis, closed at z = 0 by a fan and
// open at the top along a rim of `segments` edges at height + saddle x
// cos(2 phi): a flat rim for saddle 0, a saddle-shaped one otherwise.
IndexedMesh openTube(int segments, float radius, float height, float saddle);

// Writes bytes below `dir` and returns the path.
QString writeFile(const QString& dir, const QString& name, const QByteArray& bytes);

}  // namespace MeshFileHelpers
