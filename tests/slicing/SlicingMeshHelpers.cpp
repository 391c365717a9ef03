/*
 * Builds small closed triangle meshes in code and converts them into the objects the slicer works
 * on. The shape builders append shared corners and then index them with outward winding, so
 * neighbouring triangles meet through the same vertex numbers. A mesh can then be moved, scaled or
 * opened by leaving out triangles. The conversions at the end copy the vertices and derive the
 * edge topology from the mesh as it stands at that moment, so transform a mesh before converting
 * it: later changes do not reach the result.
 */
#include "SlicingMeshHelpers.h"

#include "scene/OrvoTopologyFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <cmath>
#include <limits>

namespace SlicingMeshes {

// Splits the quad along the a-c diagonal. The corners must run counter-clockwise seen from
// outside, since both triangles inherit that order.
void IndexedMesh::addQuad(unsigned int a, unsigned int b, unsigned int c, unsigned int d)
{
    indices << a << b << c << a << c << d;
}

void IndexedMesh::translate(const QVector3D& offset)
{
    for (QVector3D& v : vertices)
        v += offset;
}

// Scales about the origin, so a mesh away from it also moves. The indices stay as they are, so an
// odd number of negative factors turns the winding inside out.
void IndexedMesh::scale(const QVector3D& factors)
{
    for (QVector3D& v : vertices)
        v *= factors;
}

float IndexedMesh::minZ() const
{
    // An empty mesh returns this starting value, the largest float, not zero.
    float lowest = std::numeric_limits<float>::max();
    for (const QVector3D& v : vertices)
        lowest = std::min(lowest, v.z());
    return lowest;
}

void IndexedMesh::dropToTray()
{
    translate(QVector3D(0.0f, 0.0f, -minZ()));
}

std::vector<std::array<QVector3D, 3>> IndexedMesh::triangles() const
{
    std::vector<std::array<QVector3D, 3>> result;
    result.reserve(std::size_t(triangleCount()));
    // The bound skips an incomplete last triple, in step with triangleCount(): 7 indices give 2
    // triangles.
    for (qsizetype i = 0; i + 2 < indices.size(); i += 3)
        result.push_back({vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]]});
    return result;
}

IndexedMesh box(const QVector3D& lo, const QVector3D& hi)
{
    IndexedMesh mesh;
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
    // 101) is therefore (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i)
        mesh.vertices.append(QVector3D(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z()));
    mesh.addQuad(0, 2, 3, 1);  // bottom, facing -z
    mesh.addQuad(4, 5, 7, 6);  // top
    mesh.addQuad(0, 1, 5, 4);  // y = lo
    mesh.addQuad(2, 6, 7, 3);  // y = hi
    mesh.addQuad(0, 4, 6, 2);  // x = lo
    mesh.addQuad(1, 3, 7, 5);  // x = hi
    return mesh;
}

IndexedMesh prism(const QList<QPointF>& outline, float zLo, float zHi)
{
    IndexedMesh mesh;
    const unsigned int n = unsigned(outline.size());
    for (float z : {zLo, zHi})
        for (const QPointF& p : outline)
            mesh.vertices.append(QVector3D(float(p.x()), float(p.y()), z));
    // Both caps are fans from the first outline point, which is why the outline must be convex.
    // The bottom swaps its last two corners to face down: with n = 4, i = 1 gives 0, 2, 1 below
    // and 4, 5, 6 above. Writing i + 1 < n avoids the unsigned wrap that n - 1 would have for an
    // empty outline.
    for (unsigned int i = 1; i + 1 < n; ++i) {
        mesh.indices << 0u << i + 1 << i;
        mesh.indices << n << n + i << n + i + 1;
    }
    for (unsigned int i = 0; i < n; ++i) {
        // The modulo closes the wall: for n = 4 the last quad is 3, 0, 4, 7.
        const unsigned int j = (i + 1) % n;
        mesh.addQuad(i, j, n + j, n + i);
    }
    return mesh;
}

IndexedMesh boxWithHole(float outerHalf, float innerHalf, float zLo, float zHi)
{
    IndexedMesh mesh;
    // Corners counter-clockwise from (-,-): outer bottom 0-3, outer top 4-7,
    // inner bottom 8-11, inner top 12-15.
    const float sx[4] = {-1, 1, 1, -1};
    const float sy[4] = {-1, -1, 1, 1};
    for (float half : {outerHalf, innerHalf})
        for (float z : {zLo, zHi})
            for (int i = 0; i < 4; ++i)
                mesh.vertices.append(QVector3D(sx[i] * half, sy[i] * half, z));
    // Each pass covers one side of the square. Vertices of the hole sit 8 above their outer
    // counterparts, so side 0 has the top ring quad 4, 5, 13, 12. The hole's wall is wound to face
    // the axis, because outside the solid there means inside the hole. The winding holds only
    // while innerHalf is smaller than outerHalf.
    for (unsigned int i = 0; i < 4; ++i) {
        const unsigned int j = (i + 1) % 4;
        mesh.addQuad(4 + i, 4 + j, 12 + j, 12 + i);  // top ring
        mesh.addQuad(0 + j, 0 + i, 8 + i, 8 + j);    // bottom ring
        mesh.addQuad(0 + i, 0 + j, 4 + j, 4 + i);    // outer wall
        mesh.addQuad(8 + i, 12 + i, 12 + j, 8 + j);  // wall of the hole
    }
    return mesh;
}

IndexedMesh octahedron(float half, float zLo, float zMiddle, float zHi)
{
    IndexedMesh mesh;
    mesh.vertices << QVector3D(-half, -half, zMiddle) << QVector3D(half, -half, zMiddle)
                  << QVector3D(half, half, zMiddle) << QVector3D(-half, half, zMiddle) << QVector3D(0, 0, zHi)
                  << QVector3D(0, 0, zLo);
    // Vertex 4 is the upper apex and 5 the lower one. The lower triangles run each middle edge
    // backwards, which turns them outwards and gives the two halves opposite directions along
    // their shared edge.
    for (unsigned int i = 0; i < 4; ++i) {
        const unsigned int j = (i + 1) % 4;
        mesh.indices << i << j << 4u;
        mesh.indices << j << i << 5u;
    }
    return mesh;
}

// Each pole is a single vertex, with the rings between them. At least 3 latitudes are needed, as
// the pole caps index the first and last ring. For 5 latitudes and 8 segments there are 3 rings,
// 26 vertices and 48 triangles.
IndexedMesh sphere(int latitudes, int segments, const std::function<float(double, double)>& radius)
{
    IndexedMesh mesh;
    const double pi = 3.14159265358979323846;
    auto point = [&](double theta, double phi) {
        const double r = radius(theta, phi);
        return QVector3D(float(r * std::sin(theta) * std::cos(phi)), float(r * std::sin(theta) * std::sin(phi)),
                         float(r * std::cos(theta)));
    };
    mesh.vertices.reserve(qsizetype(latitudes - 2) * segments + 2);
    mesh.vertices.append(point(0.0, 0.0));  // north pole
    for (int k = 1; k < latitudes - 1; ++k)
        for (int s = 0; s < segments; ++s)
            mesh.vertices.append(point(pi * k / (latitudes - 1), 2.0 * pi * s / segments));
    mesh.vertices.append(point(pi, 0.0));  // south pole
    const unsigned int south = unsigned(mesh.vertices.size() - 1);
    // Ring k starts after the north pole and k - 1 full rings. The modulo joins the last segment
    // to the first without duplicate vertices: with 8 segments, at(2, 8) is 9, the same as at(2,
    // 0).
    auto at = [&](int k, int s) { return unsigned(1 + (k - 1) * segments + (s % segments)); };
    mesh.indices.reserve(qsizetype(6) * segments * (latitudes - 2));
    for (int s = 0; s < segments; ++s)
        mesh.indices << 0u << at(1, s) << at(1, s + 1);
    for (int k = 1; k + 1 < latitudes - 1; ++k)
        for (int s = 0; s < segments; ++s)
            mesh.addQuad(at(k, s), at(k + 1, s), at(k + 1, s + 1), at(k, s + 1));
    for (int s = 0; s < segments; ++s)
        mesh.indices << south << at(latitudes - 2, s + 1) << at(latitudes - 2, s);
    return mesh;
}

IndexedMesh bumpySphere(int latitudes, int segments)
{
    return sphere(latitudes, segments, [](double theta, double phi) {
        // The radius stays between 29.1 and 30.9. The whole-number factor on phi makes the bumps
        // match up where phi wraps round.
        return float(30.0 * (1.0 + 0.03 * std::sin(9.0 * theta) * std::cos(7.0 * phi)));
    });
}

IndexedMesh torus(float major, float minor, int around, int tube)
{
    IndexedMesh mesh;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < around; ++i) {
        const double u = 2.0 * pi * i / around;
        for (int j = 0; j < tube; ++j) {
            const double v = 2.0 * pi * j / tube;
            const double r = major + minor * std::cos(v);
            mesh.vertices.append(QVector3D(float(r * std::cos(u)), float(r * std::sin(u)), float(minor * std::sin(v))));
        }
    }
    // Both directions wrap, so the surface closes without a seam: with around = 4 and tube = 3,
    // at(4, 3) is vertex 0.
    auto at = [&](int i, int j) { return unsigned((i % around) * tube + (j % tube)); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j)
            mesh.addQuad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return mesh;
}

IndexedMesh withoutTriangles(const IndexedMesh& mesh, const QList<int>& triangles)
{
    IndexedMesh result;
    // Keeping every vertex lets the remaining indices stand unchanged, though some vertices may
    // end up unused and still count in minZ().
    result.vertices = mesh.vertices;
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        if (triangles.contains(t))
            continue;
        result.indices << mesh.indices[3 * t] << mesh.indices[3 * t + 1] << mesh.indices[3 * t + 2];
    }
    return result;
}

QSharedPointer<std::vector<OrvoEdgeRecord>> topologyOf(const IndexedMesh& mesh)
{
    auto records = QSharedPointer<std::vector<OrvoEdgeRecord>>::create();
    TriangleIndexFunctor<OrvoTopologyFunctor> topology;
    // The output and vertices are set before drawElements, which is handed only the indices. The
    // functor works on raw pointers, and both the records and the mesh outlive it here.
    topology.setOutput(records.data(), nullptr);
    topology.setVertexArray(unsigned(mesh.vertices.size()), mesh.vertices.constData());
    topology.drawElements(GL_TRIANGLES, int(mesh.indices.size()), mesh.indices.constData());
    return records;
}

spOrvoModelData modelData(const IndexedMesh& mesh)
{
    auto data = spOrvoModelData::create();
    data->setVertexArray(QSharedPointer<QList<QVector3D>>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<QList<unsigned int>>::create(mesh.indices));
    // Topology comes from the same mesh as the two arrays, so its vertex numbers agree with them.
    data->setEdgeTopology(topologyOf(mesh));
    data->updateBoundingBox();
    return data;
}

// Each call builds its own model data, so instances of one mesh do not share it. Mirroring is set
// on the instance and leaves the vertices as they were.
QSharedPointer<OrvoModelInstance> instance(const IndexedMesh& mesh, int mirrorFlags)
{
    auto model = QSharedPointer<OrvoModelInstance>::create();
    model->addChild(modelData(mesh));
    model->setMirrorFlags(mirrorFlags);
    return model;
}

OrvoSliceCutEntry entry(const IndexedMesh& mesh, bool reversed)
{
    OrvoSliceCutEntry result;
    result.vertices = QSharedPointer<const QList<QVector3D>>::create(mesh.vertices);
    result.topology = topologyOf(mesh);
    // Only the flag records the reversal; vertices and topology are the same for either value.
    result.reversed = reversed;
    return result;
}

}  // namespace SlicingMeshes
