// Soups whose triangles hold their own corners, as STL files and the
// hollowing write them: the repair merges the equal points and builds the
// mesh at once when it then joins cleanly, and leaves every other soup to
// the kernel; either way the result is the same closed, outward solid.
#include "MeshFileHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/OrvoMeshRepair.h"
#include "scene/OrvoModelData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using MeshFileHelpers::IndexedMesh;

// A unit cube with its least corner at lo: 8 vertices, 12 triangles and volume 1, the numbers the
// cases below are built on.
IndexedMesh mergedSoupCube(const QVector3D& lo = QVector3D(0, 0, 0))
{
    return MeshFileHelpers::cubeMesh(lo, lo + QVector3D(1, 1, 1));
}

// Every triangle with three points of its own.
IndexedMesh mergedSoupUnshared(const IndexedMesh& mesh)
{
    IndexedMesh out;
    for (unsigned i : mesh.indices) {
        // The index is taken before the point is appended, so it names that point. The indices
        // come out as 0, 1, 2 and so on, and a cube of 12 triangles gets 36 vertices.
        out.indices.append(unsigned(out.vertices.size()));
        out.vertices.append(mesh.vertices[i]);
    }
    return out;
}

// Works on its own copy of the mesh. The range is not checked, so firstTriangle plus triangles
// must not exceed the number of triangles.
IndexedMesh mergedSoupTurnedOver(IndexedMesh mesh, qsizetype firstTriangle, qsizetype triangles)
{
    for (qsizetype t = firstTriangle; t < firstTriangle + triangles; ++t)
        std::swap(mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]);
    return mesh;
}

// A soup and what the repair must make of it: vertices, triangles and volume describe the result,
// not the input.
struct MergedSoupCase
{
    const char* name;
    std::function<IndexedMesh()> soup;
    qsizetype vertices;
    qsizetype triangles;
    double volume;
};

void PrintTo(const MergedSoupCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class RepairMergedSoup : public ::testing::TestWithParam<MergedSoupCase>
{
};

// Sums the signed volumes of the tetrahedra between the origin and each triangle. For the unit
// cube at the origin the three faces through it add nothing, and the six triangles of the other
// three add 1/6 each, which makes 1. An inside out cube gives -1, and for a closed surface the
// position does not matter.
double mergedSoupVolumeOf(const OrvoModelData& data)
{
    double volume = 0;
    const auto& v = *data.vertexArray();
    const auto& idx = *data.indexArray();
    for (qsizetype t = 0; t + 2 < idx.size(); t += 3)
        volume += QVector3D::dotProduct(v[idx[t]], QVector3D::crossProduct(v[idx[t + 1]], v[idx[t + 2]])) / 6.0;
    return volume;
}

// The volume carries the sign of the winding, so the last check catches a solid, or one of two,
// that faces inward: two unit cubes facing opposite ways would give 0 in place of 2.
TEST_P(RepairMergedSoup, ComesOutOneClosedOutwardSolid)
{
    const MergedSoupCase& c = GetParam();
    const IndexedMesh soup = c.soup();
    OrvoModelData source;
    source.setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(soup.vertices));
    source.setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(soup.indices));
    OrvoModelData out;
    const OrvoMeshRepairOutcome outcome = repairMeshInto(source, OrvoMeshRepairRequest(), out);
    ASSERT_TRUE(outcome.usable);
    EXPECT_TRUE(outcome.closed);
    // Corners not yet merged must not be taken for open borders; no hole may be reported even for
    // the soups that share no vertex.
    EXPECT_EQ(outcome.holesFound, 0);
    EXPECT_EQ(out.vertexArray()->size(), c.vertices);
    EXPECT_EQ(out.indexArray()->size(), 3 * c.triangles);
    EXPECT_NEAR(mergedSoupVolumeOf(out), c.volume, 1e-6);
}

// Two cubes that touch are expected to keep 16 vertices. The points they have in common stay
// separate for each cube, or a shared corner would leave 15 and a shared edge 14.
INSTANTIATE_TEST_SUITE_P(
    Soups, RepairMergedSoup,
    ::testing::Values(
        MergedSoupCase{"welded cube", [] { return mergedSoupCube(); }, 8, 12, 1.0},
        MergedSoupCase{"cube of unshared corners", [] { return mergedSoupUnshared(mergedSoupCube()); }, 8, 12, 1.0},
        MergedSoupCase{"inside out cube of unshared corners", [] { return mergedSoupTurnedOver(mergedSoupUnshared(mergedSoupCube()), 0, 12); },
                       8, 12, 1.0},
        MergedSoupCase{"cube with an unused point",
                       [] {
                           // The extra point goes in front, so every index moves up by one. The
                           // result must have 8 vertices again, without the point no triangle
                           // uses.
                           IndexedMesh m = mergedSoupCube();
                           m.vertices.prepend(QVector3D(9, 9, 9));
                           for (unsigned& i : m.indices)
                               ++i;
                           return m;
                       },
                       8, 12, 1.0},
        MergedSoupCase{"two cubes of unshared corners apart",
                       [] { return mergedSoupUnshared(MeshFileHelpers::joinedMeshes(mergedSoupCube(), mergedSoupCube({3, 0, 0}))); }, 16,
                       24, 2.0},
        MergedSoupCase{"cube of unshared corners with a triangle turned over",
                       [] { return mergedSoupTurnedOver(mergedSoupUnshared(mergedSoupCube()), 0, 1); }, 8, 12, 1.0},
        MergedSoupCase{"two cubes of unshared corners on one corner",
                       [] { return mergedSoupUnshared(MeshFileHelpers::joinedMeshes(mergedSoupCube(), mergedSoupCube({1, 1, 1}))); }, 16,
                       24, 2.0},
        // A triangle whose two corners lie at one point, as an extraction may
        // leave one: the kernel's orientation never returns on it.
        MergedSoupCase{"cube of unshared corners with a sliver on two corners at one point",
                       [] {
                           IndexedMesh m = mergedSoupUnshared(mergedSoupCube());
                           // The sliver takes the indices 36, 37 and 38, the first two at the same
                           // point. Once equal points are merged it repeats a corner, so it must
                           // be gone from the 12 triangles expected.
                           const unsigned first = unsigned(m.vertices.size());
                           m.vertices.append({m.vertices[0], m.vertices[0], m.vertices[1]});
                           m.indices.append({first, first + 1, first + 2});
                           return m;
                       },
                       8, 12, 1.0},
        MergedSoupCase{"two cubes of unshared corners on one edge",
                       [] { return mergedSoupUnshared(MeshFileHelpers::joinedMeshes(mergedSoupCube(), mergedSoupCube({1, 1, 0}))); }, 16,
                       24, 2.0}),
    CaseNames::byName);

}  // namespace
