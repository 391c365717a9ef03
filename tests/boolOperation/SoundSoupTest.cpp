// Which soups the repair may build its mesh from at once: only those the
// kernel's soup repair and orientation would leave as they are.
#include "MeshFileHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/OrvoMeshRepair.h"
#include "boolOperation/detail/OrvoSoundSoup.h"
#include "scene/OrvoModelData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using MeshFileHelpers::IndexedMesh;

// The offsets the cases pass as lo settle how two cubes meet: {3, 0, 0} leaves a gap of 2 between
// them, {1, 1, 0} makes them share the edge from (1, 1, 0) to (1, 1, 1), so that four triangles
// hang on it, and {1, 1, 1} leaves them one common corner.
IndexedMesh unitCube(const QVector3D& lo = QVector3D(0, 0, 0))
{
    return MeshFileHelpers::cubeMesh(lo, lo + QVector3D(1, 1, 1));
}

// Every triangle with three points of its own, as an STL file holds them.
IndexedMesh unshared(const IndexedMesh& mesh)
{
    IndexedMesh out;
    for (unsigned i : mesh.indices) {
        // The size is read before the point is appended, so it is the index that point is about to
        // get. A cube's 36 indices become 0 to 35 over 36 points.
        out.indices.append(unsigned(out.vertices.size()));
        out.vertices.append(mesh.vertices[i]);
    }
    return out;
}

// The mesh is taken by value, so the caller's copy stays as it was. No point is added, so a, b and
// c must index points the mesh already has.
IndexedMesh withTriangle(IndexedMesh mesh, unsigned a, unsigned b, unsigned c)
{
    mesh.indices += QList<unsigned>{a, b, c};
    return mesh;
}

struct SoundCase
{
    const char* name;
    // A function rather than a mesh, so that a case's soup is built when its test runs and not
    // when the suite is registered.
    std::function<IndexedMesh()> soup;
    bool sound;
    std::size_t points;  // after merging, when sound
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SoundCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SoundCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SoundSoupMerge : public ::testing::TestWithParam<SoundCase>
{
};

TEST_P(SoundSoupMerge, TakesOnlySoupsTheKernelWouldLeaveAsTheyAre)
{
    const SoundCase& c = GetParam();
    const IndexedMesh soup = c.soup();
    OrvoSoundSoup merged;
    // A wrong answer ends the test here, so the checks below read the merged soup only after a
    // merge that was expected to succeed and did.
    ASSERT_EQ(OrvoSoundSoup::merge(soup.vertices, soup.indices, merged), c.sound);
    if (!c.sound)
        return;
    EXPECT_EQ(merged.points.size(), c.points);
    EXPECT_EQ(merged.triangles.size(), std::size_t(soup.indices.size() / 3));
    // Merging may renumber the points, so corners are compared by position and not by index.
    // Corner k of triangle t sits at 3 * t + k in the source, so t = 2, k = 1 reads index 7. This
    // also pins the order of the triangles and of their corners: an inside out soup must come back
    // inside out.
    for (std::size_t t = 0; t < merged.triangles.size(); ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            const QVector3D& was = soup.vertices[soup.indices[qsizetype(3 * t + k)]];
            EXPECT_EQ(merged.points[merged.triangles[t][k]], was) << t << " " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Soups, SoundSoupMerge,
    ::testing::Values(
        SoundCase{"welded cube", [] { return unitCube(); }, true, 8},
        SoundCase{"cube of unshared corners", [] { return unshared(unitCube()); }, true, 8},
        SoundCase{"inside out cube",
                  [] {
                      IndexedMesh m = unitCube();
                      // Swapping two corners reverses a triangle. With all of them reversed,
                      // neighbours still agree with each other, so the soup counts as sound
                      // although it faces inward.
                      for (qsizetype t = 0; t + 2 < m.indices.size(); t += 3)
                          std::swap(m.indices[t + 1], m.indices[t + 2]);
                      return m;
                  },
                  true, 8},
        SoundCase{"cube with an unused point",
                  [] {
                      IndexedMesh m = unitCube();
                      m.vertices.prepend(QVector3D(9, 9, 9));
                      // The prepended point moves every other point up one place, so the indices
                      // follow. Nine points go in and eight are expected, since no triangle uses
                      // the first.
                      for (unsigned& i : m.indices)
                          ++i;
                      return m;
                  },
                  true, 8},
        SoundCase{"two cubes apart", [] { return MeshFileHelpers::joinedMeshes(unitCube(), unitCube({3, 0, 0})); }, true, 16},
        SoundCase{"cube with a triangle missing",
                  [] {
                      IndexedMesh m = unitCube();
                      // Dropping the last three indices takes away one triangle and leaves its
                      // three edges with a single triangle each.
                      m.indices.resize(m.indices.size() - 3);
                      return m;
                  },
                  false, 0},
        SoundCase{"cube with a triangle turned over",
                  [] {
                      IndexedMesh m = unitCube();
                      // The cube stays closed, but each edge of the first triangle now runs the
                      // same way as in its neighbour, so only the winding is wrong.
                      std::swap(m.indices[1], m.indices[2]);
                      return m;
                  },
                  false, 0},
        SoundCase{"cube with a triangle twice",
                  [] {
                      const IndexedMesh m = unitCube();
                      return withTriangle(m, m.indices[0], m.indices[1], m.indices[2]);
                  },
                  false, 0},
        SoundCase{"cube with a triangle and its reverse",
                  [] {
                      const IndexedMesh m = unitCube();
                      return withTriangle(m, m.indices[0], m.indices[2], m.indices[1]);
                  },
                  false, 0},
        SoundCase{"cube with a triangle collapsed to an edge",
                  [] {
                      IndexedMesh m = unitCube();
                      // Two corners now share an index, which leaves the triangle without area and
                      // its former neighbours without a partner on the edges it gave up.
                      m.indices[2] = m.indices[1];
                      return m;
                  },
                  false, 0},
        SoundCase{"a triangle and its reverse alone",
                  [] {
                      IndexedMesh m;
                      m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
                      // Each of the three edges is used exactly twice, once each way, so a check
                      // of edge use alone would accept this pair.
                      m.indices = {0, 1, 2, 0, 2, 1};
                      return m;
                  },
                  false, 0},
        SoundCase{"two cubes on one edge", [] { return MeshFileHelpers::joinedMeshes(unitCube(), unitCube({1, 1, 0})); }, false, 0},
        SoundCase{"two cubes on one corner", [] { return MeshFileHelpers::joinedMeshes(unitCube(), unitCube({1, 1, 1})); }, false, 0}),
    CaseNames::byName);

// Built from the merged soup, the repair gives what the kernel's own path
// gives a sound surface: its points merged, every triangle kept, closed and
// facing outward.
TEST(SoundSoupRepair, ClosedSoupsComeOutMergedAndOutward)
{
    // Both windings go in and the same outward result is expected, so the inside out soup has to
    // be turned on the way.
    for (const bool insideOut : {false, true}) {
        IndexedMesh soup = unshared(MeshFileHelpers::cubeMesh({0, 0, 0}, {10, 10, 10}));
        if (insideOut) {
            for (qsizetype t = 0; t + 2 < soup.indices.size(); t += 3)
                std::swap(soup.indices[t + 1], soup.indices[t + 2]);
        }
        OrvoModelData source;
        source.setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(soup.vertices));
        source.setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(soup.indices));
        OrvoModelData out;
        const OrvoMeshRepairOutcome outcome = repairMeshInto(source, OrvoMeshRepairRequest(), out);
        ASSERT_TRUE(outcome.usable) << insideOut;
        EXPECT_TRUE(outcome.closed) << insideOut;
        EXPECT_EQ(outcome.holesFound, 0) << insideOut;
        EXPECT_EQ(out.vertexArray()->size(), 8) << insideOut;
        // The 36 unshared corners shrink to 8 points while the 12 triangles keep their 36 indices.
        // The sum below relies on that full set.
        ASSERT_EQ(out.indexArray()->size(), 36) << insideOut;
        // Each triangle adds the signed volume of its tetrahedron with the origin, v0 . (v1 x v2)
        // / 6. The three faces through the origin add nothing and the other three add 1000 / 3
        // each, giving 1000 when they face outward; an inward surface would give -1000.
        double volume = 0;
        const auto& v = *out.vertexArray();
        const auto& idx = *out.indexArray();
        for (qsizetype t = 0; t + 2 < idx.size(); t += 3)
            volume += QVector3D::dotProduct(v[idx[t]], QVector3D::crossProduct(v[idx[t + 1]], v[idx[t + 2]])) / 6.0;
        EXPECT_NEAR(volume, 1000.0, 1e-3) << insideOut;
    }
}

}  // namespace
