// Hand cases of the constrained triangulation of one projected triangle.
#include "exact/mesh/PslgTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace exact;

namespace {

// The expected triangles, area and edges are read only for cases that succeed; a refused case
// leaves them zero or empty.
struct PslgCase
{
    const char* name;
    PslgInput input;
    bool succeeds;
    std::size_t triangles;
    double area;  // of the region the pieces must tile
    std::vector<std::pair<std::uint32_t, std::uint32_t>> requiredEdges;
};

void PrintTo(const PslgCase& c, std::ostream* os) { *os << c.name; }

// The border of a triangle (0, 1, 2) through extra points: segments given as
// a closed chain of point numbers, all marked as border.
PslgInput withBorder(std::vector<double> points, const std::vector<std::uint32_t>& chain)
{
    PslgInput in;
    in.points = std::move(points);
    // The remainder closes the chain: {0, 1, 2} gives the segments 0-1, 1-2 and 2-0.
    for (std::size_t i = 0; i < chain.size(); ++i) {
        in.segments.push_back(chain[i]);
        in.segments.push_back(chain[(i + 1) % chain.size()]);
        in.segmentMarkers.push_back(1);
    }
    return in;
}

// The inner numbers are separate pairs and not a chain: {3, 4, 5, 6} adds 3-4 and 5-6. Marker 0
// tells them from the border segments.
PslgInput plus(PslgInput in, std::vector<std::uint32_t> inner)
{
    for (std::size_t i = 0; i + 1 < inner.size(); i += 2) {
        in.segments.push_back(inner[i]);
        in.segments.push_back(inner[i + 1]);
        in.segmentMarkers.push_back(0);
    }
    return in;
}

std::vector<PslgCase> cases()
{
    // This right triangle has area 4 * 4 / 2 = 8. Points added by pts are numbered from 3 on.
    const std::vector<double> corners = {0, 0, 4, 0, 0, 4};
    auto pts = [&](std::vector<double> extra) {
        std::vector<double> p = corners;
        p.insert(p.end(), extra.begin(), extra.end());
        return p;
    };
    // An added point on a side makes one more triangle and an interior point two more, so two
    // interior points give 1 + 2 * 2 = 5. The dent at (1.5, 1.5) lies inside the slanted side and
    // takes the triangle 1, 3, 2 of area 2 out of the region. The crossing constraints meet at (1,
    // 1), where there is no input point.
    return {
        {"BareTriangle", withBorder(corners, {0, 1, 2}), true, 1, 8, {{0, 1}, {1, 2}, {2, 0}}},
        {"CutFromSideToSide", plus(withBorder(pts({2, 0, 0, 2}), {0, 3, 1, 2, 4}), {3, 4}), true, 3, 8, {{3, 4}}},
        {"InteriorPointJoinedToACorner", plus(withBorder(pts({1, 1}), {0, 1, 2}), {0, 3}), true, 3, 8, {{0, 3}}},
        {"InteriorChainOfTwoPoints", plus(withBorder(pts({1, 1, 1.5, 2}), {0, 1, 2}), {3, 4}), true, 5, 8, {{3, 4}}},
        {"SideGivenWholeThroughAPointOnIt", plus(withBorder(pts({2, 0}), {0, 1, 2}), {2, 3}), true, 2, 8,
         {{0, 3}, {3, 1}, {2, 3}}},
        // A border point that rounding moved inside: the dent must stay, not
        // be filled up to the hull.
        {"DentedBorderKeepsItsDent", withBorder(pts({1.5, 1.5}), {0, 1, 3, 2}), true, 2, 8 - 2, {{1, 3}, {3, 2}}},
        {"TwoPointsAtOnePosition", plus(withBorder(pts({1, 1, 1, 1}), {0, 1, 2}), {3, 4}), false, 0, 0, {}},
        {"CrossingConstraints", plus(withBorder(pts({1, 0.5, 1, 2, 0.5, 1, 2, 1}), {0, 1, 2}), {3, 4, 5, 6}), false, 0, 0, {}},
        {"AllOnOneLine", PslgInput{{0, 0, 1, 1, 2, 2}, {0, 2}, {1}}, false, 0, 0, {}},
    };
}

class Pslg : public ::testing::TestWithParam<PslgCase>
{
};

// Half the cross product of the two edges leaving a, positive when a, b, c run counter-clockwise:
// (0, 0), (4, 0), (0, 4) gives 0.5 * (4 * 4 - 0 * 0) = 8.
double signedArea(const std::vector<double>& p, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    return 0.5 * ((p[2 * b] - p[2 * a]) * (p[2 * c + 1] - p[2 * a + 1]) - (p[2 * c] - p[2 * a]) * (p[2 * b + 1] - p[2 * a + 1]));
}

TEST_P(Pslg, TilesTheBorderWithInputPointsOnly)
{
    const PslgCase& c = GetParam();
    // The leftover entry shows that the output is replaced: if it were kept, the size would not
    // match the expected number of corners.
    std::vector<std::uint32_t> tris = {77};
    ASSERT_EQ(triangulatePslg(c.input, tris), c.succeeds);
    if (!c.succeeds)
        return;
    ASSERT_EQ(tris.size(), 3 * c.triangles);
    const std::uint32_t count = std::uint32_t(c.input.points.size() / 2);
    double area = 0;
    std::set<std::pair<std::uint32_t, std::uint32_t>> edges;
    std::set<std::uint32_t> used;
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            // This has to stop the test at once, because the number is used below to index the
            // points. It also shows that the triangulation added no points of its own.
            ASSERT_LT(tris[t + k], count);
            used.insert(tris[t + k]);
            const std::uint32_t a = tris[t + k], b = tris[t + (k + 1) % 3];
            // The smaller number goes first, so an edge is found whichever way a piece runs along
            // it.
            edges.insert({std::min(a, b), std::max(a, b)});
        }
        const double piece = signedArea(c.input.points, tris[t], tris[t + 1], tris[t + 2]);
        // With every piece positive, a reversed piece cannot cancel an overlap in the sum compared
        // below.
        EXPECT_GT(piece, 0.0) << "piece " << t / 3 << " is not counter-clockwise";
        area += piece;
    }
    EXPECT_DOUBLE_EQ(area, c.area);
    EXPECT_EQ(used.size(), count) << "every input point is a corner of some piece";
    for (const auto& e : c.requiredEdges)
        EXPECT_TRUE(edges.count({std::min(e.first, e.second), std::max(e.first, e.second)}))
            << "missing edge " << e.first << "-" << e.second;
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Exact, Pslg, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PslgCase>& info) { return std::string(info.param.name); });

TEST(PslgOrder, TheSameInputGivesTheSamePieces)
{
    // Point 5 at (1, 1) lies on the constraint from (2, 0) to (0, 2), so the input also covers a
    // constraint that passes through a point.
    PslgInput in = plus(withBorder({0, 0, 4, 0, 0, 4, 2, 0, 0, 2, 1, 1}, {0, 3, 1, 2, 4}), {3, 4, 5, 0});
    std::vector<std::uint32_t> first, second;
    ASSERT_TRUE(triangulatePslg(in, first));
    ASSERT_TRUE(triangulatePslg(in, second));
    // The lists are compared entry by entry, so the order of the pieces and the first corner of
    // each must repeat too.
    EXPECT_EQ(first, second);
}

}  // namespace
