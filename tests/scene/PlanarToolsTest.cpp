/*
 * Checks the planar triangulation, the spanning tree and the triangle index collectors through
 * their results. The triangulation tests call delaunay2D and judge its triangles by signed area,
 * edge layout and empty circumcircles, so they do not depend on the order in which triangles come
 * out. The spanning tree tests fill an MstGraph by hand, its counts set apart from its edge list,
 * and compare the returned weight with the accepted pairs. The collector tests derive the expected
 * indices for drawArrays and drawElements from one table, so both calls answer to the same
 * triangles.
 */
#include "scene/Delaunay2D.h"
#include "scene/KruskalMinimumSpanningTree.h"
#include "scene/OrvoTriangleIndicesFunctor.h"
#include "scene/OrvoTriangleIndicesFunctorEdge.h"
#include "scene/TriangleIndexFunctor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

QList<DelaunayPoint> points(std::initializer_list<std::array<float, 2>> xy)
{
    QList<DelaunayPoint> out;
    for (const auto& p : xy)
        out.append(DelaunayPoint{p[0], p[1]});
    return out;
}

// Half the cross product of p0p1 and p0p2, positive when the corners run counter-clockwise: (0,0),
// (10,0), (0,10) gives 50. The first operand of each difference is widened to double, so the
// subtraction itself is not rounded to float.
double signedArea(const DelaunayTriangle<>& t)
{
    return ((double(t.p1.x) - t.p0.x) * (double(t.p2.y) - t.p0.y)
            - (double(t.p2.x) - t.p0.x) * (double(t.p1.y) - t.p0.y))
           / 2.0;
}

// An edge has no direction here, so a match with the ends swapped counts too. Coordinates are
// compared exactly, which also means an edge with a NaN end matches nothing.
bool sameEnds(const DelaunayEdge<>& a, const DelaunayEdge<>& b)
{
    const auto eq = [](const DelaunayPoint& p, const DelaunayPoint& q) { return p.x == q.x && p.y == q.y; };
    return (eq(a.v, b.v) && eq(a.w, b.w)) || (eq(a.v, b.w) && eq(a.w, b.v));
}

struct SmallCase
{
    std::string name;
    QList<DelaunayPoint> input;
    int triangles;
};

void PrintTo(const SmallCase& c, std::ostream* os)
{
    *os << c.name;
}

class DelaunaySmall : public ::testing::TestWithParam<SmallCase>
{
};

TEST_P(DelaunaySmall, TrianglesAndTheirEdges)
{
    const Delaunay2D<> d = delaunay2D(GetParam().input);
    // Both sizes are asserted, not just expected, because the loop below indexes edges by 3 * i
    // and would run past a shorter list.
    ASSERT_EQ(d.triangles.size(), GetParam().triangles);
    ASSERT_EQ(d.edges.size(), 3 * GetParam().triangles);
    // The points come back in full, including those that no triangle uses: the repeated_point case
    // has four points and one triangle.
    EXPECT_EQ(d.points.size(), GetParam().input.size());
    for (qsizetype i = 0; i < d.triangles.size(); ++i) {
        const DelaunayTriangle<>& t = d.triangles[i];
        EXPECT_GT(signedArea(t), 0.0) << "counter-clockwise";
        // Triangle i owns edges 3i to 3i + 2, in the order e0, e1, e2. An edge shared by two
        // triangles is therefore listed once for each.
        EXPECT_TRUE(sameEnds(d.edges[3 * i], t.e0) && sameEnds(d.edges[3 * i + 1], t.e1)
                    && sameEnds(d.edges[3 * i + 2], t.e2));
        EXPECT_FALSE(t.bad || t.e0.bad);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DelaunaySmall,
    ::testing::Values(SmallCase{"empty", {}, 0}, SmallCase{"one_point", points({{1, 1}}), 0},
                      SmallCase{"right_triangle", points({{0, 0}, {10, 0}, {0, 10}}), 1},
                      SmallCase{"square", points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 2},
                      SmallCase{"collinear", points({{0, 0}, {5, 0}, {10, 0}}), 0},
                      SmallCase{"repeated_point", points({{0, 0}, {10, 0}, {0, 10}, {10, 0}}), 1},
                      SmallCase{"non_finite_point_ignored", points({{0, 0}, {NAN, 0}, {10, 0}, {0, 10}}), 1}),
    [](const ::testing::TestParamInfo<SmallCase>& info) { return info.param.name; });

TEST(Delaunay, SquareListsTheSharedDiagonalTwice)
{
    const Delaunay2D<> d = delaunay2D(points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    int diagonals = 0;
    // Only a diagonal differs by 10 in both x and y; a side differs in one of them. The four
    // corners lie on one circle, so either diagonal is a valid split and both are counted.
    for (const DelaunayEdge<>& e : d.edges)
        diagonals += std::fabs(e.v.x - e.w.x) == 10.0f && std::fabs(e.v.y - e.w.y) == 10.0f;
    EXPECT_EQ(diagonals, 2);
}

TEST(Delaunay, RandomPointsHaveEmptyCircumcircles)
{
    // The fixed seed repeats the same points on each run with the same standard library.
    std::mt19937 random(42);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    QList<DelaunayPoint> input;
    for (int i = 0; i < 300; ++i)
        input.append(DelaunayPoint{coord(random), coord(random)});
    const Delaunay2D<> d = delaunay2D(input);
    ASSERT_FALSE(d.triangles.isEmpty());
    for (const DelaunayTriangle<>& t : d.triangles) {
        const double ax = t.p0.x, ay = t.p0.y, bx = t.p1.x, by = t.p1.y, cx = t.p2.x, cy = t.p2.y;
        // This is four times the signed area, so a triangle without area would divide by zero
        // here.
        const double den = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        const double ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay)
                           + (cx * cx + cy * cy) * (ay - by)) / den;
        const double uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx)
                           + (cx * cx + cy * cy) * (bx - ax)) / den;
        const double r2 = (ax - ux) * (ax - ux) + (ay - uy) * (ay - uy);
        for (const DelaunayPoint& p : input) {
            const double d2 = (p.x - ux) * (p.x - ux) + (p.y - uy) * (p.y - uy);
            // The triangle's own corners are among the input and lie on the circle, so d2 can fall
            // just below r2 by rounding. The relative margin lets them pass.
            ASSERT_GE(d2, r2 * (1 - 1e-9)) << "point inside a circumcircle";
        }
    }
}

// Generated feet stand on co-circular grids, where float circle tests go wrong.
TEST(Delaunay, GridCoversItsHullExactlyOnce)
{
    QList<DelaunayPoint> grid;
    const float spacing = 2.2f;
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 30; ++c)
            grid.append(DelaunayPoint{c * spacing, r * spacing});
    const Delaunay2D<> d = delaunay2D(grid);
    // 30 columns and 20 rows make 29 * 19 = 551 cells of two triangles each, 1102 in all.
    EXPECT_EQ(d.triangles.size(), 2 * 29 * 19);
    double area = 0.0;
    for (const DelaunayTriangle<>& t : d.triangles) {
        EXPECT_GT(signedArea(t), 0.0);
        area += signedArea(t);
    }
    // With no negative areas, a sum equal to the hull's 63.8 * 41.8 leaves no room for both a gap
    // and an overlap to go unseen by the count above.
    EXPECT_NEAR(area, double(29 * spacing) * double(19 * spacing), 1e-2);
}

TEST(Delaunay, PayloadTravelsWithThePoints)
{
    struct Tagged
    {
        float x, y;
        const char* tag;
    };
    const QList<Tagged> input{{0, 0, "a"}, {4, 0, "b"}, {0, 4, "c"}};
    const Delaunay2D<Tagged> d = delaunay2D(input);
    ASSERT_EQ(d.triangles.size(), 1);
    std::string tags = std::string(d.triangles[0].p0.tag) + d.triangles[0].p1.tag + d.triangles[0].p2.tag;
    // Which corner becomes p0 is left open, so the tags are sorted before comparing.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, "abc");
    EXPECT_EQ(std::string(d.edges[0].v.tag), d.triangles[0].p0.tag);
}

TEST(AlmostEqual, RelativeToTheMagnitudeWithAnAbsoluteFloor)
{
    // Floats near 100 are about 7.6e-6 apart: 100.00002f is 3 steps away, 100.001f about 131.
    EXPECT_TRUE(almostEqual(100.0f, 100.00002f, 2));
    EXPECT_FALSE(almostEqual(100.0f, 100.001f, 2));
    // 1e-39 lies below the smallest normal float, about 1.2e-38, where a purely relative test
    // against zero would fail. 1e-30 lies far above it.
    EXPECT_TRUE(almostEqual(0.0f, 1e-39f, 2));
    EXPECT_FALSE(almostEqual(0.0f, 1e-30f, 2));
    EXPECT_TRUE(almostEqual(DelaunayPoint{1, 2}, DelaunayPoint{1, 2}, 2));
    EXPECT_FALSE(almostEqual(DelaunayPoint{1, 2}, DelaunayPoint{1, 2.1f}, 2));
}

TEST(KruskalTree, AcceptsEdgesInOrderAndSumsTheirWeights)
{
    MstGraph graph;
    // Each edge is weight, then its two ends. {2, 0, 2} would close the cycle 0-1-2 and is
    // dropped, leaving 1 + 1 + 3 = 5.
    graph.edges = {{1, 0, 1}, {1, 1, 2}, {2, 0, 2}, {3, 2, 3}};
    graph.vertexCount = 4;
    graph.edgeCount = 4;
    QList<QPair<int, int>> tree;
    EXPECT_EQ(kruskalMinimumSpanningTree(graph, tree), 5);
    EXPECT_EQ(tree, (QList<QPair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
}

// Far more vertices than the fixed union-find arrays of old held.
TEST(KruskalTree, LongPathOfTwentyThousandVertices)
{
    MstGraph graph;
    graph.vertexCount = 20000;
    for (int i = 0; i + 1 < graph.vertexCount; ++i)
        graph.edges.append(MstEdge{3, i, i + 1});
    for (int i = 0; i + 2 < graph.vertexCount; i += 2)
        graph.edges.append(MstEdge{5, i, i + 2});  // closes cycles: all rejected
    graph.edgeCount = std::int32_t(graph.edges.size());
    QList<QPair<int, int>> tree;
    EXPECT_EQ(kruskalMinimumSpanningTree(graph, tree), std::int64_t(3) * 19999);
    ASSERT_EQ(tree.size(), 19999);
    EXPECT_EQ(tree.last(), qMakePair(19998, 19999));
}

TEST(KruskalTree, EndsOutsideTheGraphAndEmptyGraphsYieldNothing)
{
    MstGraph graph;
    // With two vertices only 0 and 1 are valid ends. The edges to 7 and -1 come first and weigh
    // less, yet must add neither weight nor a pair.
    graph.edges = {{1, 0, 7}, {1, -1, 0}, {2, 0, 1}};
    graph.vertexCount = 2;
    graph.edgeCount = 3;
    QList<QPair<int, int>> tree;
    EXPECT_EQ(kruskalMinimumSpanningTree(graph, tree), 2);
    EXPECT_EQ(tree, (QList<QPair<int, int>>{{0, 1}}));
    MstGraph empty;
    // vertexCount keeps its default here, so a listed edge alone must not produce a tree.
    empty.edges = {{1, 0, 1}};
    empty.edgeCount = 1;
    tree.clear();
    EXPECT_EQ(kruskalMinimumSpanningTree(empty, tree), 0);
    EXPECT_TRUE(tree.isEmpty());
}

struct CollectorCase
{
    std::string name;
    unsigned mode;
    int count;
    std::vector<unsigned> kept;  // triangles in received order
};

void PrintTo(const CollectorCase& c, std::ostream* os)
{
    *os << c.name;
}

class TriangleCollectors : public ::testing::TestWithParam<CollectorCase>
{
};

TEST_P(TriangleCollectors, KeepOrReverseEveryTriangle)
{
    const CollectorCase& c = GetParam();
    std::vector<unsigned> reversed;
    // Swapping the last two corners turns 0, 1, 2 into 0, 2, 1, which reverses the winding but
    // keeps the first corner. Writing the bound as t + 2 also avoids an unsigned wrap when kept is
    // empty.
    for (std::size_t t = 0; t + 2 < c.kept.size(); t += 3)
        reversed.insert(reversed.end(), {c.kept[t], c.kept[t + 2], c.kept[t + 1]});
    // Draw-arrays from 10 and draw-elements over indices 10, 11, ... give the same.
    std::vector<unsigned> shifted;
    for (unsigned k : c.kept)
        shifted.push_back(k + 10);
    std::vector<unsigned> shiftedReversed;
    for (unsigned k : reversed)
        shiftedReversed.push_back(k + 10);
    std::vector<unsigned int> elements;
    for (int i = 0; i < c.count; ++i)
        elements.push_back(unsigned(i) + 10);

    // The order-keeping functor is run through drawArrays and the reversing one through
    // drawElements, so two comparisons reach both functors and both calls.
    TriangleIndexFunctor<OrvoTriangleIndicesFunctorEdge> edge;
    edge.drawArrays(c.mode, 10, c.count);
    EXPECT_EQ(std::vector<unsigned>(edge.indices.begin(), edge.indices.end()), shifted);
    TriangleIndexFunctor<OrvoTriangleIndicesFunctor> reverse;
    reverse.drawElements(c.mode, c.count, elements.data());
    EXPECT_EQ(std::vector<unsigned>(reverse.indices.begin(), reverse.indices.end()), shiftedReversed);
}

// Leftover vertices are dropped: seven vertices of separate triangles still give two. In a strip
// every second triangle swaps two corners, 1, 3, 2 instead of 1, 2, 3, to keep one winding. Quads
// are split along the diagonal from their first corner.
INSTANTIATE_TEST_SUITE_P(
    Modes, TriangleCollectors,
    ::testing::Values(CollectorCase{"triangles", 4, 7, {0, 1, 2, 3, 4, 5}},
                      CollectorCase{"strip", 5, 5, {0, 1, 2, 1, 3, 2, 2, 3, 4}},
                      CollectorCase{"fan", 6, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
                      CollectorCase{"quads", 7, 8, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
                      CollectorCase{"quad_strip", 8, 6, {0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}},
                      CollectorCase{"polygon", 9, 4, {0, 1, 2, 0, 2, 3}},
                      CollectorCase{"too_few_for_quads", 7, 3, {}},
                      CollectorCase{"lines_give_nothing", 1, 6, {}}),
    [](const ::testing::TestParamInfo<CollectorCase>& info) { return info.param.name; });

}  // namespace
