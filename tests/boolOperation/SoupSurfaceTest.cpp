// The soup made one oriented surface by index work: what it merges, drops
// and turns, the soups it leaves to the kernel, and its open loops.
#include "MeshFileHelpers.h"
#include "common/CaseNames.h"

#include "boolOperation/detail/OrvoSoupSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

namespace {

using MeshFileHelpers::IndexedMesh;

// The three counts describe the surface after merging and dropping, not the soup that went in.
// They are compared only when built is true, so the refused cases carry zeros.
struct SoupSurfaceCase
{
    const char* name;
    std::function<IndexedMesh()> soup;
    bool built;
    std::size_t points;
    std::size_t triangles;
    std::size_t loops;
};

void PrintTo(const SoupSurfaceCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SoupSurfaceBuild : public ::testing::TestWithParam<SoupSurfaceCase>
{
};

// Every shared edge runs one way in one triangle and the other way in the
// other, and no directed edge is used twice.
void expectConsistentlyWound(const OrvoSoupSurface& surface)
{
    // Inserting into a set fails on a repeat. Triangle (0, 1, 2) enters 0-1, 1-2 and 2-0, so a
    // neighbour over the first edge has to enter 1-0. Three triangles on one edge must repeat a
    // direction, so that is caught too, while a border edge is entered once and passes.
    std::set<std::pair<std::uint32_t, std::uint32_t>> directed;
    for (const OrvoSoupSurface::Triangle& t : surface.triangles()) {
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(directed.insert({t[std::size_t(k)], t[std::size_t((k + 1) % 3)]}).second)
                << "edge " << t[std::size_t(k)] << "-" << t[std::size_t((k + 1) % 3)] << " used twice the same way";
    }
}

IndexedMesh soupUnshared(const IndexedMesh& mesh)
{
    return MeshFileHelpers::unsharedCorners(mesh);
}

IndexedMesh soupMobius()
{
    // A strip of 8 quads whose ends join with a half twist.
    IndexedMesh m;
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        // Over the strip's length a makes a full turn round the ring while w makes only half a
        // turn, so after 8 steps the across vector would come back reversed.
        const float a = float(i) * 6.2831853f / float(n);
        const float w = float(i) * 3.14159265f / float(n);
        const QVector3D centre(10 * std::cos(a), 10 * std::sin(a), 0);
        const QVector3D across(std::cos(w) * std::cos(a), std::cos(w) * std::sin(a), std::sin(w));
        // Step i owns points 2 * i and 2 * i + 1, one on each side of the strip.
        m.vertices << centre - across << centre + across;
    }
    for (int i = 0; i < n; ++i) {
        const unsigned a0 = unsigned(2 * i), a1 = a0 + 1;
        unsigned b0 = unsigned(2 * ((i + 1) % n)), b1 = b0 + 1;
        // The last quad joins points 14 and 15 to the first pair, which the half twist has put the
        // other way round, so b0 becomes 1 and b1 becomes 0. Without the swap the indices would
        // describe an ordinary ring, which can be oriented.
        if (i == n - 1)
            std::swap(b0, b1);
        // The two triangles hold the diagonal a0-b1 in opposite directions, so each quad is
        // consistent in itself and the conflict shows only once the whole ring is followed.
        m.indices << a0 << b0 << b1 << a0 << b1 << a1;
    }
    return m;
}

TEST_P(SoupSurfaceBuild, MergesDropsAndTurnsOrLeavesTheSoupToTheKernel)
{
    const SoupSurfaceCase& c = GetParam();
    const IndexedMesh soup = c.soup();
    OrvoSoupSurface surface;
    // A refusal is a valid outcome for some cases, so the answer is compared with the case before
    // the surface is read.
    ASSERT_EQ(surface.build(soup.vertices, soup.indices), c.built);
    if (!c.built)
        return;
    EXPECT_EQ(surface.points().size(), c.points);
    EXPECT_EQ(surface.triangles().size(), c.triangles);
    EXPECT_EQ(surface.openLoops().size(), c.loops);
    expectConsistentlyWound(surface);
}

INSTANTIATE_TEST_SUITE_P(
    Soups, SoupSurfaceBuild,
    ::testing::Values(
        SoupSurfaceCase{"welded cube", [] { return MeshFileHelpers::cubeMesh(); }, true, 8, 12, 0},
        SoupSurfaceCase{"cube of unshared corners", [] { return soupUnshared(MeshFileHelpers::cubeMesh()); }, true, 8, 12, 0},
        SoupSurfaceCase{"cube with turned and repeated triangles",
                        [] {
                            // Triangle 5 is in both lists, turned and repeated. The expected 12
                            // triangles on 8 points mean that no repeat survives and no turned
                            // triangle is lost.
                            return MeshFileHelpers::withDuplicatedTriangles(
                                MeshFileHelpers::withFlippedTriangles(MeshFileHelpers::cubeMesh(), {0, 5, 6}), {3, 5, 11});
                        },
                        true, 8, 12, 0},
        SoupSurfaceCase{"cube with a triangle back to back on another",
                        [] {
                            IndexedMesh m = MeshFileHelpers::cubeMesh();
                            // The added triangle has the corners of the first in reverse order.
                            // One of the two has to go, leaving the 12 triangles of a closed cube
                            // with no open loop.
                            m.indices << m.indices[0] << m.indices[2] << m.indices[1];
                            return m;
                        },
                        true, 8, 12, 0},
        SoupSurfaceCase{"cube without its top, an unused point and a sliver",
                        [] {
                            IndexedMesh m = MeshFileHelpers::cubeWithoutTop();
                            // The far point is used by no triangle and must not be counted. The
                            // last point repeats the position of point 0, which sets up the sliver
                            // on the next line.
                            m.vertices << QVector3D(50, 50, 50) << m.vertices[0];
                            // Its corners have three different indices but only two positions, so
                            // it collapses once the points are merged. What remains is 8 points,
                            // 10 triangles and the one loop round the missing top.
                            m.indices << 0u << unsigned(m.vertices.size() - 1) << 1u;
                            return m;
                        },
                        true, 8, 10, 1},
        SoupSurfaceCase{"two cubes on one corner get a vertex each",
                        [] { return MeshFileHelpers::joinedMeshes(MeshFileHelpers::cubeMesh(), MeshFileHelpers::cubeMesh({10, 10, 10}, {20, 20, 20})); },
                        true, 16, 24, 0},
        SoupSurfaceCase{"two open cubes on one corner of their holes",
                        [] {
                            // The corner at (10, 10, 10) lies on both holes, the first cube's
                            // missing top and the second's missing bottom. The 16 points are one
                            // more than the distinct positions: each cube keeps its own vertex
                            // there, and the borders stay two separate loops.
                            return MeshFileHelpers::joinedMeshes(MeshFileHelpers::cubeWithoutTop(),
                                                                 MeshFileHelpers::withoutTriangles(MeshFileHelpers::cubeMesh({10, 10, 10}, {20, 20, 20}),
                                                                                                   [](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
                                                                                                       // Only the two bottom triangles have all three
                                                                                                       // corners at z = 10, since the walls also reach z =
                                                                                                       // 20. The exact comparison works because 10 has an
                                                                                                       // exact float value.
                                                                                                       return a.z() == 10 && b.z() == 10 && c.z() == 10;
                                                                                                   }));
                        },
                        true, 16, 20, 2},
        SoupSurfaceCase{"two cubes on one edge",
                        [] { return MeshFileHelpers::joinedMeshes(MeshFileHelpers::cubeMesh(), MeshFileHelpers::cubeMesh({10, 10, 0}, {20, 20, 10})); },
                        false, 0, 0, 0},
        SoupSurfaceCase{"a strip with a half twist", soupMobius, false, 0, 0, 0},
        SoupSurfaceCase{"only a sliver",
                        [] {
                            IndexedMesh m;
                            // The first two points coincide, so the only triangle collapses on
                            // merging and nothing is left to build from. The build is then
                            // expected to answer false rather than give an empty surface.
                            m.vertices << QVector3D(0, 0, 0) << QVector3D(0, 0, 0) << QVector3D(1, 0, 0);
                            m.indices << 0u << 1u << 2u;
                            return m;
                        },
                        false, 0, 0, 0}),
    CaseNames::byName);

// A clean welded mesh comes through as it is: every triangle, in order, on
// the same points.
TEST(SoupSurface, AWeldedOpenMeshKeepsEveryTriangleInOrder)
{
    const IndexedMesh sphere = MeshFileHelpers::sphereWithSmallAndLargeHole(800, 20.0f, 12.0f);
    OrvoSoupSurface surface;
    ASSERT_TRUE(surface.build(sphere.vertices, sphere.indices));
    EXPECT_EQ(surface.openLoops().size(), 2u);
    // The counts have to agree before the loop, which uses t for both the result and the source.
    ASSERT_EQ(surface.triangles().size(), std::size_t(sphere.indices.size() / 3));
    for (std::size_t t = 0; t < surface.triangles().size(); ++t) {
        const OrvoSoupSurface::Triangle& got = surface.triangles()[t];
        // Positions are compared corner by corner, so renumbered points are fine, but a triangle
        // that was turned, or that starts at another corner, fails.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(surface.points()[got[std::size_t(k)]], sphere.vertices[sphere.indices[qsizetype(3 * t) + k]]);
    }
}

// A loop walks the hole's border against the winding of the triangles on
// it: each step from a loop vertex to the next runs along an edge that some
// triangle holds the other way, and each border vertex is met once.
TEST(SoupSurface, OpenLoopsRunAgainstTheWindingOfTheirTriangles)
{
    const IndexedMesh sphere = MeshFileHelpers::withPunchedHoles(MeshFileHelpers::sphereMesh(3000, 20.0f), 4, 8, 20);
    OrvoSoupSurface surface;
    ASSERT_TRUE(surface.build(sphere.vertices, sphere.indices));
    // Every triangle's edges are gathered with their direction first, so that each loop step can
    // be looked up both ways.
    std::set<std::pair<std::uint32_t, std::uint32_t>> directed;
    for (const OrvoSoupSurface::Triangle& t : surface.triangles()) {
        for (int k = 0; k < 3; ++k)
            directed.insert({t[std::size_t(k)], t[std::size_t((k + 1) % 3)]});
    }
    const auto loops = surface.openLoops();
    ASSERT_EQ(loops.size(), 4u);
    // Shared by all the loops, so a vertex met twice fails whether the second meeting is in the
    // same loop or in another.
    std::set<std::uint32_t> met;
    for (const auto& loop : loops) {
        ASSERT_GE(loop.size(), 3u);
        for (std::size_t i = 0; i < loop.size(); ++i) {
            // The modulo closes the loop by pairing the last vertex with the first. If a border
            // triangle holds 5-9, the loop must step from 9 to 5: the set then has {to, from} and
            // lacks {from, to}.
            const std::uint32_t from = loop[i], to = loop[(i + 1) % loop.size()];
            EXPECT_TRUE(directed.count({to, from})) << "a triangle holds the edge the other way";
            EXPECT_FALSE(directed.count({from, to})) << "no triangle on the hole's side";
            EXPECT_TRUE(met.insert(from).second);
        }
    }
    const auto touching = surface.trianglesTouching(loops);
    // The lists are matched to the loops by position, entry k belonging to loop k, so the sizes
    // have to agree before either is indexed.
    ASSERT_EQ(touching.size(), loops.size());
    for (std::size_t k = 0; k < loops.size(); ++k) {
        const std::set<std::uint32_t> onLoop(loops[k].begin(), loops[k].end());
        std::size_t expected = 0;
        // A triangle counts once however many of its corners lie on the loop, because the || gives
        // 0 or 1. Those that meet the border at a single vertex count as well as those with an
        // edge on it.
        for (const OrvoSoupSurface::Triangle& t : surface.triangles())
            expected += onLoop.count(t[0]) || onLoop.count(t[1]) || onLoop.count(t[2]);
        EXPECT_EQ(touching[k].size(), expected);
        // The indices in each list are expected in ascending order.
        EXPECT_TRUE(std::is_sorted(touching[k].begin(), touching[k].end()));
    }
}

}  // namespace
