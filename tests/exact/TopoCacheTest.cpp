// The flat mesh, its topology cache and the edge graph.
#include "MeshFixtures.h"

#include "exact/ExactInternalError.h"
#include "exact/mesh/EGraphCache.h"
#include "exact/mesh/TopoCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <set>
#include <vector>

using namespace exact;
using namespace exact::test;

namespace {

using Corners = std::vector<std::uint32_t>;

// Reads the indices held by the mesh triangles themselves, three per triangle in array order, so a
// changed winding or a changed triangle order both show up as a difference.
Corners meshCorners(const ExactMesh& mesh)
{
    Corners c;
    for (const auto& t : mesh.triangleArray)
        c.insert(c.end(), {t.a, t.b, t.c});
    return c;
}

// Reads the second copy of the indices, the one kept in each triangle's record. Tests compare it
// with meshCorners to see that a commit wrote both; after appendDisjoint the two may differ.
Corners recordCorners(const ExactMesh& mesh)
{
    Corners c;
    for (const auto& t : mesh.triangleArray)
        c.insert(c.end(), {t.data.a, t.data.b, t.data.c});
    return c;
}

// Returned as a set so that a comparison ignores which end is stored first. An edge with the same
// vertex at both ends would collapse to one element and fail against any pair.
std::set<const TopoVert*> ends(const TopoEdge* e)
{
    return {e->endVertices[0], e->endVertices[1]};
}

// Compares pointers, so a different record describing the same mesh triangle would not count as
// listed.
bool lists(const ShortVector<TopoTri*, 2, pooltag::EdgeTriangles>& l, const TopoTri* t)
{
    return std::find(l.begin(), l.end(), t) != l.end();
}

TEST(TopoCache, SidesJoinTheOtherTwoCornersOnShuffledClosedMeshes)
{
    std::mt19937_64 rng(21);
    for (auto [n, m] : {std::pair{3, 3}, {4, 7}, {9, 5}, {16, 16}}) {
        ExactMesh mesh = shuffledTorus(n, m, rng);
        TopoCache cache(mesh);
        EXPECT_EQ(cache.verts().size(), mesh.vertexArray.size());
        EXPECT_EQ(cache.tris().size(), mesh.triangleArray.size());
        // On a closed surface each triangle has three sides and each side is shared by two
        // triangles, hence 3F/2 edges.
        EXPECT_EQ(cache.edges().size(), 3 * mesh.triangleArray.size() / 2);
        for (TopoTri* t : cache.tris()) {
            const auto& mt = mesh.triangleArray[t->meshIndex];
            ASSERT_EQ(t->cornerVertices[0]->meshIndex, mt.a);
            ASSERT_EQ(t->cornerVertices[1]->meshIndex, mt.b);
            ASSERT_EQ(t->cornerVertices[2]->meshIndex, mt.c);
            for (int k = 0; k < 3; ++k) {
                const TopoEdge* e = t->sideEdges[k];
                // Side k lies opposite corner k: side 0 joins corners 1 and 2, side 1 joins 2 and
                // 0, side 2 joins 0 and 1. The modulo wraps the corner numbers round.
                ASSERT_EQ(ends(e), (std::set<const TopoVert*>{t->cornerVertices[(k + 1) % 3], t->cornerVertices[(k + 2) % 3]}))
                    << "side " << k << " of triangle " << t->meshIndex;
                ASSERT_EQ(e->triangleList.size(), 2u);
                ASSERT_TRUE(lists(e->triangleList, t));
                // The ends are stored with the lower mesh index first, whatever the winding of the
                // triangles. builtOrder relies on this when it reads the ends as a (low, high)
                // pair.
                ASSERT_LT(e->endVertices[0]->meshIndex, e->endVertices[1]->meshIndex);
                // The link must hold in both directions: the triangle names its corner, and the
                // corner's list names the triangle.
                const auto& vt = t->cornerVertices[k]->triangleList;
                ASSERT_NE(std::find(vt.begin(), vt.end(), t), vt.end());
            }
        }
        for (TopoVert* v : cache.verts())
            ASSERT_EQ(v->edgeList.size(), 6u);  // every torus vertex has six neighbours
    }
}

TEST(TopoCache, PoolsVisitTheNewestElementFirst)
{
    ExactMesh mesh = makeMesh(4, {0, 1, 2, 0, 2, 3});
    TopoCache cache(mesh);
    std::vector<std::uint32_t> order;
    for (TopoTri* t : cache.tris())
        order.push_back(t->meshIndex);
    // Triangle 0 is made before triangle 1, so the walk gives 1, then 0. Other tests here take the
    // first element of tris() as the last mesh triangle on the strength of this.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 0}));
    TopoVert* fresh = cache.newVert();
    EXPECT_EQ(*cache.verts().begin(), fresh);
    EXPECT_EQ(fresh->payload, nullptr);
    EXPECT_TRUE(fresh->triangleList.empty());
}

// The order the engine sees: edges made by low vertex, then by their first
// triangle, each with its triangles in mesh order, and appended at both ends
// in that order. Stated here with a map, pair by pair.
struct EdgeOrder
{
    // Pairs of mesh indices, lower one first. The position in this vector is the edge number that
    // atVertex refers to.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;  // oldest edge first
    // Parallel to ends: entry i holds the mesh indices of the triangles on edge i.
    std::vector<std::vector<std::uint32_t>> triangles;
    std::vector<std::vector<std::size_t>> atVertex;             // edge numbers per vertex
};

// Works the order out from the mesh indices alone, without the cache. For triangles (0,1,2) and
// (0,2,3) the edges come out as (0,1), (0,2), (0,3), (1,2), (2,3); edge 1 has triangles 0 and 1,
// and vertex 2 lists edges 1, 3 and 4.
EdgeOrder expectedOrder(const ExactMesh& mesh)
{
    // The outer map sorts by low vertex, but the inner container is a vector on purpose: it keeps
    // high vertices in order of first appearance, where a map would sort them by index.
    std::map<std::uint32_t, std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>> byLow;
    for (std::uint32_t t = 0; t < mesh.triangleArray.size(); ++t) {
        const auto& mt = mesh.triangleArray[t];
        std::uint32_t c[3] = {mt.a, mt.b, mt.c};
        // Sorting the corners makes every pair below run from low to high, so triangles of
        // opposite winding land on the same key.
        std::sort(c, c + 3);
        for (const auto& [lo, hi] : {std::pair{c[0], c[1]}, std::pair{c[0], c[2]}, std::pair{c[1], c[2]}}) {
            auto& list = byLow[lo];
            // The init-capture is needed because hi is a structured binding, which a C++17 lambda
            // can't capture by name.
            auto it = std::find_if(list.begin(), list.end(), [hi = hi](const auto& e) { return e.first == hi; });
            if (it == list.end())
                list.push_back({hi, {t}});
            else
                it->second.push_back(t);
        }
    }
    EdgeOrder order;
    order.atVertex.resize(mesh.vertexArray.size());
    for (const auto& [lo, list] : byLow)
        for (const auto& [hi, tris] : list) {
            // Both ends take the number before the edge is pushed, while the size of ends is still
            // the index this edge is about to get.
            order.atVertex[lo].push_back(order.ends.size());
            order.atVertex[hi].push_back(order.ends.size());
            order.ends.push_back({lo, hi});
            order.triangles.push_back(tris);
        }
    return order;
}

// Brings the cache into the same form as expectedOrder, so the two can be compared field by field.
// Only the order of the edge pool is turned round; the triangle and edge lists are read as they
// stand, since their order is itself under test.
EdgeOrder builtOrder(TopoCache& cache, std::size_t vertexCount)
{
    std::vector<TopoEdge*> edges;
    for (TopoEdge* e : cache.edges())
        edges.insert(edges.begin(), e);
    std::map<const TopoEdge*, std::size_t> number;
    EdgeOrder order;
    for (TopoEdge* e : edges) {
        number[e] = order.ends.size();
        order.ends.push_back({e->endVertices[0]->meshIndex, e->endVertices[1]->meshIndex});
        std::vector<std::uint32_t> tris;
        for (const TopoTri* t : e->triangleList)
            tris.push_back(t->meshIndex);
        order.triangles.push_back(tris);
    }
    order.atVertex.resize(vertexCount);
    // The order in which vertices are visited doesn't matter here, as each one fills its own slot.
    // The at() throws if a vertex lists an edge that the pool doesn't hold.
    for (TopoVert* v : cache.verts())
        for (const TopoEdge* e : v->edgeList)
            order.atVertex[v->meshIndex].push_back(number.at(e));
    return order;
}

TEST(TopoCache, EdgesComeByLowVertexThenFirstTriangle)
{
    std::mt19937_64 rng(9);
    struct Case {
        const char* name;
        ExactMesh mesh;
    };
    // A hub with more sides than a scan handles, its fan shuffled, one spoke
    // shared by a third triangle.
    std::vector<std::uint32_t> fan;
    // Triangle k is (0, k, k + 1), and the modulo closes the ring: k = 40 gives (0, 40, 1). Vertex
    // 0 thus gets 40 spokes.
    for (std::uint32_t k = 1; k <= 40; ++k)
        fan.insert(fan.end(), {0, k, k % 40 + 1});
    // Spoke (0,3) already belongs to (0,2,3) and (0,3,4), so this is its third triangle. Vertex 41
    // adds a 41st edge at the hub and brings the vertex count to 42.
    fan.insert(fan.end(), {41, 3, 0});
    std::vector<std::uint32_t> order(41);
    for (std::uint32_t t = 0; t < 41; ++t)
        order[t] = t;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<std::uint32_t> shuffledFan;
    // Moves whole triangles, three indices at a time, so the shuffle changes their order but not
    // their winding.
    for (std::uint32_t t : order)
        shuffledFan.insert(shuffledFan.end(), fan.begin() + 3 * t, fan.begin() + 3 * t + 3);
    const Case cases[] = {{"shuffled torus", shuffledTorus(12, 7, rng)},
                          {"shuffled fan with a shared spoke", makeMesh(42, shuffledFan)},
                          {"fan as made", makeMesh(42, fan)}};
    for (const Case& c : cases) {
        ExactMesh mesh = c.mesh;
        TopoCache cache(mesh);
        const EdgeOrder expected = expectedOrder(mesh);
        const EdgeOrder built = builtOrder(cache, mesh.vertexArray.size());
        EXPECT_EQ(built.ends, expected.ends) << c.name;
        EXPECT_EQ(built.triangles, expected.triangles) << c.name;
        EXPECT_EQ(built.atVertex, expected.atVertex) << c.name;
    }
}

TEST(TopoCache, TrianglesOnOneVertexPairShareOneEdge)
{
    // Two triangles on (0, 1) in opposite orientation, then a third on it.
    ExactMesh mesh = makeMesh(5, {0, 1, 2, 1, 0, 3, 4, 0, 1});
    TopoCache cache(mesh);
    std::map<std::set<std::uint32_t>, const TopoEdge*> edges;
    for (TopoEdge* e : cache.edges())
        edges[{e->endVertices[0]->meshIndex, e->endVertices[1]->meshIndex}] = e;
    // The shared edge counts once and each of the three triangles adds two sides of its own: 1 + 3
    // * 2 = 7.
    EXPECT_EQ(cache.edges().size(), 7u);
    const TopoEdge* shared = edges.at({0, 1});
    EXPECT_EQ(shared->triangleList.size(), 3u);
    for (TopoTri* t : cache.tris())
        EXPECT_EQ(std::count(std::begin(t->sideEdges), std::end(t->sideEdges), shared), 1);
}

TEST(TopoCache, TrianglesWithoutThreeCornersAreInternalErrors)
{
    // The first two repeat a corner in different positions, the third has a good triangle before
    // the bad one, and the last names vertex 4 in a mesh whose vertices end at 3.
    for (const Corners& corners : {Corners{0, 1, 1}, Corners{2, 0, 2}, Corners{0, 1, 2, 3, 3, 3}, Corners{0, 1, 4}}) {
        ExactMesh mesh = makeMesh(4, corners);
        const ExactMesh before = mesh;
        EXPECT_THROW(TopoCache cache(mesh), ExactInternalError);
        // A constructor that throws must leave the mesh indices as they were, including when an
        // earlier triangle was already accepted.
        EXPECT_EQ(meshCorners(mesh), meshCorners(before));
    }
}

// The mesh triangle's indices are the truth: flipping and committing write
// them, and the record's copies follow.
TEST(TopoCache, FlipAndCommitReadBackFromMeshAndRecord)
{
    ExactMesh mesh = makeMesh(4, {0, 1, 2, 0, 2, 3});
    {
        TopoCache cache(mesh);
        // The newest triangle comes first, so this is mesh triangle 1 with corners (0, 2, 3).
        TopoTri* second = *cache.tris().begin();
        cache.flipTriangle(second);
        EXPECT_EQ(second->cornerVertices[0]->meshIndex, 2u);
        EXPECT_EQ(second->cornerVertices[1]->meshIndex, 0u);
        // Swapping the first two corners alone would break the rule that side k lies opposite
        // corner k, so the sides have to be swapped with them.
        EXPECT_EQ(ends(second->sideEdges[0]),
                  (std::set<const TopoVert*>{second->cornerVertices[1], second->cornerVertices[2]}));
        cache.commitToMesh();
    }
    EXPECT_EQ(meshCorners(mesh), (Corners{0, 1, 2, 2, 0, 3}));
    EXPECT_EQ(recordCorners(mesh), meshCorners(mesh));
    Corners seen;
    mesh.forEachTriangle([&](const ExactTriangle&, const ExactVertex& a, const ExactVertex& b, const ExactVertex& c) {
        // The vertices of this fixture carry their own index as x, so x tells which vertex
        // forEachTriangle handed over.
        seen.insert(seen.end(), {std::uint32_t(a.x), std::uint32_t(b.x), std::uint32_t(c.x)});
    });
    EXPECT_EQ(seen, meshCorners(mesh));
}

TEST(TopoCache, FlippingTwiceRestoresTheTriangle)
{
    std::mt19937_64 rng(4);
    ExactMesh mesh = shuffledTorus(4, 4, rng);
    const Corners before = meshCorners(mesh);
    TopoCache cache(mesh);
    TopoTri* t = *cache.tris().begin();
    const TopoEdge* edges[3] = {t->sideEdges[0], t->sideEdges[1], t->sideEdges[2]};
    cache.flipTriangle(t);
    EXPECT_EQ(ends(t->sideEdges[0]), (std::set<const TopoVert*>{t->cornerVertices[1], t->cornerVertices[2]}));
    cache.flipTriangle(t);
    // Checks the very same edge records in the same slots, which is stricter than edges with equal
    // ends.
    EXPECT_TRUE(std::equal(edges, edges + 3, t->sideEdges));
    cache.commitToMesh();
    EXPECT_EQ(meshCorners(mesh), before);
}

TEST(TopoCache, DeletingAVertexFanDropsItOnCommitAndRenumbers)
{
    // Vertices 0 and 3 lose all their triangles; 6 is never used.
    ExactMesh mesh = makeMesh(8, {0, 1, 2, 0, 2, 3, 4, 5, 7, 1, 2, 5});
    {
        TopoCache cache(mesh);
        std::vector<TopoTri*> doomed;
        // The triangles are gathered first and deleted afterwards, so the pool doesn't change
        // under the range-for.
        for (TopoTri* t : cache.tris())
            if (t->meshIndex < 2)
                doomed.push_back(t);
        for (TopoTri* t : doomed)
            cache.deleteTriangle(t);
        EXPECT_EQ(cache.tris().size(), 2u);
        // Eight vertices less 0 and 3. Vertex 6 stays because only losing the last triangle
        // removes a vertex, not having had none from the start.
        EXPECT_EQ(cache.verts().size(), 6u);
        EXPECT_EQ(cache.edges().size(), 6u);  // (0,1) (0,2) (0,3) (2,3) went, (1,2) stays
        cache.commitToMesh();
        // After the commit meshIndex is the new number, so the unused vertex is recognised by its
        // x, which is still 6.
        for (TopoVert* v : cache.verts())
            EXPECT_EQ(v->triangleList.empty(), mesh.vertexArray[v->meshIndex].x == 6.0);
        for (TopoTri* t : cache.tris())
            EXPECT_EQ(mesh.triangleArray[t->meshIndex].a, t->cornerVertices[0]->meshIndex);
    }
    std::vector<double> xs;
    for (const auto& v : mesh.vertexArray)
        xs.push_back(v.x);
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 4, 5, 6, 7}));
    // The survivors close up in order: 1, 2, 4, 5, 6, 7 become 0 to 5. So (4,5,7) turns into
    // (2,3,5) and (1,2,5) into (0,1,3).
    EXPECT_EQ(meshCorners(mesh), (Corners{2, 3, 5, 0, 1, 3}));
    EXPECT_EQ(recordCorners(mesh), meshCorners(mesh));
    EXPECT_EQ(mesh.triangleArray[0].data.boolLabel, 0);
    EXPECT_EQ(mesh.triangleArray[1].data.boolLabel, 1);
}

TEST(TopoCache, DeletingEverythingLeavesOnlyUnusedVertices)
{
    std::mt19937_64 rng(8);
    ExactMesh mesh = shuffledTorus(5, 6, rng);
    // Added before the cache is built, so the cache has a record for it; the x of -1 identifies it
    // at the end.
    mesh.vertexArray.push_back({-1, -1, -1});
    {
        TopoCache cache(mesh);
        // Unlike the fan test, this deletes each triangle while forEach is visiting it, so forEach
        // has to cope with the current element going away.
        cache.tris().forEach([&](TopoTri* t) { cache.deleteTriangle(t); });
        EXPECT_EQ(cache.edges().size(), 0u);
        EXPECT_EQ(cache.verts().size(), 1u);
        cache.commitToMesh();
        EXPECT_EQ((*cache.verts().begin())->meshIndex, 0u);
    }
    ASSERT_EQ(mesh.vertexArray.size(), 1u);
    EXPECT_EQ(mesh.vertexArray[0].x, -1.0);
    EXPECT_TRUE(mesh.triangleArray.empty());
}

TEST(Mesh, AppendDisjointShiftsTheOtherMeshesIndices)
{
    ExactMesh a = makeMesh(3, {0, 1, 2});
    const ExactMesh b = makeMesh(4, {0, 1, 2, 3, 2, 1});
    a.appendDisjoint(b);
    EXPECT_EQ(a.vertexArray.size(), 7u);
    // The first mesh has three vertices, so the second one's indices move up by 3: (3,2,1) becomes
    // (6,5,4).
    EXPECT_EQ(meshCorners(a), (Corners{0, 1, 2, 3, 4, 5, 6, 5, 4}));
    // Records are copied unchanged; the indices that count are the mesh's.
    EXPECT_EQ(a.triangleArray[2].data.a, 3u);
    EXPECT_EQ(a.triangleArray[2].data.boolLabel, 1);
    ExactMesh c;
    c = a;
    EXPECT_EQ(meshCorners(c), meshCorners(a));
}

struct Edata
{
    // Has no initialiser of its own, yet the test below expects false in every fresh entry, so the
    // graph must value-initialise its data.
    bool isIntersection;
};

TEST(EGraphCache, EachEdgeIsEnteredAtBothEndsWithTheSameTriangles)
{
    std::mt19937_64 rng(2);
    ExactMesh mesh = shuffledTorus(6, 5, rng);
    auto graph = mesh.createEGraphCache<Edata>();
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> seen;
    std::uint32_t last = 0;
    graph.forEachEntry([&](std::uint32_t i, std::uint32_t j, EGraphEntry<Edata>& e) {
        // Entries come grouped by first vertex in ascending order; equal values are allowed
        // because a vertex has several neighbours.
        EXPECT_GE(i, last);
        last = i;
        EXPECT_FALSE(e.data.isIntersection);
        seen[{i, j}] = std::vector<std::uint32_t>(e.tids.begin(), e.tids.end());
    });
    // Every edge is entered as (i,j) and as (j,i), so the 3F/2 edges give 3F keys.
    EXPECT_EQ(seen.size(), 2 * 3 * mesh.triangleArray.size() / 2);
    for (const auto& [pair, tids] : seen) {
        EXPECT_EQ(tids.size(), 2u);
        // Vectors are compared, so both ends must list the triangles in the same order, not merely
        // the same ones.
        EXPECT_EQ(seen.at({pair.second, pair.first}), tids);
        for (std::uint32_t t : tids) {
            const auto& mt = mesh.triangleArray[t];
            const std::set<std::uint32_t> corners{mt.a, mt.b, mt.c};
            EXPECT_TRUE(corners.count(pair.first) && corners.count(pair.second));
        }
    }
    // Looking up a pair that is no edge appends an empty entry.
    const std::uint32_t before = graph.skeleton[0].size();
    // The call operator is not a pure query: it changes the graph when the pair is absent. No
    // triangle has vertex 0 twice, so (0,0) can't be there already.
    EXPECT_TRUE(graph(0, 0).tids.empty());
    EXPECT_EQ(graph.skeleton[0].size(), before + 1);
    // The result is a reference into the skeleton, not a copy, so writing through it changes the
    // graph.
    EXPECT_EQ(&graph(0, 0), &graph.skeleton[0].back());
}

}  // namespace
