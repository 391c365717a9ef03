// The model repair gives the triangles the kernel's own whole-mesh repair
// gives (soup repair, orientation, every hole filled and refined on the one
// mesh, turned outward when closed), whichever way it gets there.
#include "MeshFileHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/OrvoKernelRepair.h"
#include "boolOperation/OrvoMeshRepair.h"
#include "boolOperation/detail/OrvoCgalMesh.h"
#include "scene/OrvoModelData.h"

#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <tuple>
#include <vector>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using MeshFileHelpers::IndexedMesh;
using KernelCorner = std::tuple<float, float, float>;
using KernelTriangle = std::array<KernelCorner, 3>;

// Corners as written, the triangle rotated to start at its least corner.
KernelTriangle kernelTriangleOf(const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    // Tuples compare by x, then y, then z, so the least corner is well defined and two corners
    // match only when all three floats are equal.
    KernelTriangle t = {KernelCorner{a.x(), a.y(), a.z()}, KernelCorner{b.x(), b.y(), b.z()},
                        KernelCorner{c.x(), c.y(), c.z()}};
    // A rotation keeps the winding. The triangle (a, b, c) with b least becomes (b, c, a), and so
    // does (c, a, b), while the same triangle turned over becomes (b, a, c) and counts as a
    // different one.
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

// The expected result, made step by step on one mesh with no shortcuts. The indices of the soup
// must lie within its vertices, since they are used unchecked. The triangles come back rotated and
// sorted, ready to compare with kernelTrianglesOf.
std::vector<KernelTriangle> kernelWholeMeshRepair(const IndexedMesh& soup)
{
    std::vector<OrvoCgalPoint> points;
    for (const QVector3D& v : soup.vertices)
        points.emplace_back(v.x(), v.y(), v.z());
    std::vector<OrvoKernelTriangle> triangles;
    // The bound leaves out an incomplete triangle at the end: with 7 indices t takes 0 and 3 and
    // stops at 6.
    for (qsizetype t = 0; t + 2 < soup.indices.size(); t += 3) {
        const std::array<std::size_t, 3> c = {soup.indices[t], soup.indices[t + 1], soup.indices[t + 2]};
        // The points are compared, not the indices, so a triangle with two separate vertices at
        // one place is dropped as well as one that repeats an index. This has to come before the
        // orientation, which works on the edges between corners.
        if (points[c[0]] != points[c[1]] && points[c[1]] != points[c[2]] && points[c[0]] != points[c[2]])
            triangles.push_back(c);
    }
    // The order matters: orientation needs the repaired soup, and a half-edge mesh can only be
    // built once neighbouring triangles run their shared edge in opposite directions.
    orvoKernelRepairSoup(points, triangles);
    orvoKernelOrientSoup(points, triangles);
    OrvoCgalMesh mesh;
    orvoKernelSoupToMesh(points, triangles, mesh);
    std::vector<OrvoCgalMesh::Halfedge_index> borders;
    // One half-edge is collected for each border cycle before any hole is filled, so the loop
    // below does not walk the mesh's borders while filling changes them.
    PMP::extract_boundary_cycles(mesh, std::back_inserter(borders));
    for (OrvoCgalMesh::Halfedge_index h : borders) {
        // The call reports the faces and vertices it adds, but only the change to the mesh is used
        // here, so both lists are fresh for each hole and then dropped.
        std::vector<OrvoCgalMesh::Face_index> faces;
        std::vector<OrvoCgalMesh::Vertex_index> added;
        orvoKernelFillHole(mesh, h, faces, added);
    }
    // The orientation test is defined only for a closed mesh, so the closed check must stand
    // first. A mesh that still has a border keeps the direction the soup orientation gave it.
    if (CGAL::is_closed(mesh) && !PMP::is_outward_oriented(mesh))
        PMP::reverse_face_orientations(mesh);
    std::vector<KernelTriangle> out;
    for (OrvoCgalMesh::Face_index f : mesh.faces()) {
        std::vector<QVector3D> corners;
        // The walk starts at whichever half-edge the face stores, so the first corner is
        // arbitrary; kernelTriangleOf takes that difference out. Every face is a triangle here,
        // which is why exactly three corners are read.
        for (OrvoCgalMesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
            const OrvoCgalPoint& p = mesh.point(v);
            // Coordinates are narrowed to float, the type the model data holds, so points added by
            // the hole filling are compared at the precision the repair can write.
            corners.emplace_back(float(p.x()), float(p.y()), float(p.z()));
        }
        out.push_back(kernelTriangleOf(corners[0], corners[1], corners[2]));
    }
    // Sorting makes the comparison independent of face order, while a triangle that occurs twice
    // still counts twice.
    std::sort(out.begin(), out.end());
    return out;
}

// Brings the repaired model into the same rotated and sorted form. Both arrays are dereferenced
// unchecked, so the data must come from a repair that reported a usable result.
std::vector<KernelTriangle> kernelTrianglesOf(const OrvoModelData& data)
{
    const auto& v = *data.vertexArray();
    const auto& idx = *data.indexArray();
    std::vector<KernelTriangle> out;
    for (qsizetype t = 0; t + 2 < idx.size(); t += 3)
        out.push_back(kernelTriangleOf(v[idx[t]], v[idx[t + 1]], v[idx[t + 2]]));
    std::sort(out.begin(), out.end());
    return out;
}

// The soup is a function, so a mesh is built when its test runs and not when the cases are
// registered, and each test gets a copy of its own.
struct KernelRepairCase
{
    const char* name;
    std::function<IndexedMesh()> soup;
};

void PrintTo(const KernelRepairCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

// Holds no state; it only ties the cases to the two tests below, so every case runs through both.
class RepairAgainstKernel : public ::testing::TestWithParam<KernelRepairCase>
{
};

TEST_P(RepairAgainstKernel, GivesTheKernelsWholeMeshTriangles)
{
    const IndexedMesh soup = GetParam().soup();
    const std::vector<KernelTriangle> expected = kernelWholeMeshRepair(soup);
    auto source = QSharedPointer<OrvoModelData>::create();
    source->setVertexArray(QSharedPointer<QList<QVector3D>>::create(soup.vertices));
    source->setIndexArray(QSharedPointer<QList<unsigned>>::create(soup.indices));
    OrvoMeshRepairRequest request;
    // The reference leaves the soup's coordinates where they are, so the repair must not shift the
    // model, or every triangle would differ.
    request.centre = false;
    OrvoModelData out;
    const OrvoMeshRepairOutcome outcome = repairMeshInto(*source, request, out);
    ASSERT_TRUE(outcome.usable);
    EXPECT_TRUE(outcome.closed);
    const std::vector<KernelTriangle> got = kernelTrianglesOf(out);
    // The loop below indexes both lists by the size of the first, so a difference in length has to
    // end the test here.
    ASSERT_EQ(got.size(), expected.size());
    std::size_t differing = 0;
    // Differences are counted and reported once, since a single missing triangle shifts all that
    // sort after it.
    for (std::size_t i = 0; i < got.size(); ++i)
        differing += got[i] != expected[i];
    EXPECT_EQ(differing, 0u);
}

// The half-edge records written with the repaired mesh are the ones the
// topology functor builds from its lists.
TEST_P(RepairAgainstKernel, WritesTheHalfEdgeRecordsTheTopologyBuilds)
{
    const IndexedMesh soup = GetParam().soup();
    auto source = QSharedPointer<OrvoModelData>::create();
    source->setVertexArray(QSharedPointer<QList<QVector3D>>::create(soup.vertices));
    source->setIndexArray(QSharedPointer<QList<unsigned>>::create(soup.indices));
    OrvoModelData out;
    // The default request will do here, because the result is only compared with records derived
    // from its own lists.
    ASSERT_TRUE(repairMeshInto(*source, OrvoMeshRepairRequest(), out).usable);
    OrvoModelData rebuilt;
    // The lists are copied, so deriving the topology cannot touch the ones the repair wrote.
    rebuilt.setVertexArray(QSharedPointer<QList<QVector3D>>::create(*out.vertexArray()));
    rebuilt.setIndexArray(QSharedPointer<QList<unsigned>>::create(*out.indexArray()));
    EXPECT_TRUE(deriveMeshLists(rebuilt));
    ASSERT_NE(out.getEdgeTopology(), nullptr);
    const auto& written = *out.getEdgeTopology();
    const auto& derived = *rebuilt.getEdgeTopology();
    ASSERT_EQ(written.size(), derived.size());
    std::size_t differing = 0;
    // Records are compared at equal positions, so the numbering of the half-edges must agree as
    // well as their connections.
    for (std::size_t r = 0; r < written.size(); ++r)
        differing += written[r].vertex != derived[r].vertex || written[r].twin != derived[r].twin
                     || written[r].next != derived[r].next;
    EXPECT_EQ(differing, 0u);
    EXPECT_TRUE(out.getExtraTopology() && out.getExtraTopology()->isEmpty());
}

IndexedMesh kernelHoledSphere()
{
    return MeshFileHelpers::withPunchedHoles(MeshFileHelpers::sphereMesh(6000, 20.0f), 6, 8, 40);
}

// The holes are punched first, so the turned and repeated triangles are picked from what is left
// around them.
IndexedMesh kernelBrokenOrganic()
{
    return MeshFileHelpers::withFlippedAndRepeatedTriangles(
        MeshFileHelpers::withPunchedHoles(MeshFileHelpers::organicMesh(6000), 5, 8, 30));
}

INSTANTIATE_TEST_SUITE_P(
    ModelRepair, RepairAgainstKernel,
    ::testing::Values(KernelRepairCase{"cube without its top", [] { return MeshFileHelpers::cubeWithoutTop(); }},
                      KernelRepairCase{"inside out cube without its top",
                                       [] {
                                           IndexedMesh m = MeshFileHelpers::cubeWithoutTop();
                                           // Swapping two corners of each triangle reverses its
                                           // winding and keeps its place, so neighbours still
                                           // agree with one another and only the whole is inside
                                           // out.
                                           for (qsizetype t = 0; t < m.indices.size(); t += 3)
                                               std::swap(m.indices[t + 1], m.indices[t + 2]);
                                           return m;
                                       }},
                      KernelRepairCase{"sphere with six holes", kernelHoledSphere},
                      KernelRepairCase{"organic shape with holes, turned and repeated triangles", kernelBrokenOrganic},
                      KernelRepairCase{"two open cubes on one corner of their holes",
                                       [] {
                                           return MeshFileHelpers::joinedMeshes(
                                               MeshFileHelpers::cubeWithoutTop(),
                                               MeshFileHelpers::withoutTriangles(
                                                   MeshFileHelpers::cubeMesh({10, 10, 10}, {20, 20, 20}),
                                                   [](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
                                                       // The side triangles have a corner at z = 20 and
                                                       // stay; only the two of the bottom face have all
                                                       // three at 10. The exact comparison holds because 10
                                                       // is the value the cube is built from.
                                                       return a.z() == 10 && b.z() == 10 && c.z() == 10;
                                                   }));
                                       }},
                      KernelRepairCase{"two cubes on one edge, one open",
                                       [] {
                                           // The second cube has its vertical edge at x = 10, y =
                                           // 10, from z = 0 to 10. Where the cubes meet there,
                                           // more than two faces share an edge, which a half-edge
                                           // mesh cannot hold as one edge.
                                           return MeshFileHelpers::joinedMeshes(
                                               MeshFileHelpers::cubeWithoutTop(),
                                               MeshFileHelpers::cubeMesh({10, 10, 0}, {20, 20, 10}));
                                       }},
                      KernelRepairCase{"two cubes on one corner, one open",
                                       [] {
                                           return MeshFileHelpers::joinedMeshes(
                                               MeshFileHelpers::cubeWithoutTop(),
                                               MeshFileHelpers::cubeMesh({10, 10, 10}, {20, 20, 20}));
                                       }}),
    CaseNames::byName);

}  // namespace
