// The rounded-pieces check: triangles may meet only in shared corners or
// along a shared edge without folding.
#include "exact/mesh/SeamCheck.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace exact;

namespace {

// Points are stored as x, y, z in one flat list, and the triangles refer to them by number. The
// same crossing pair appears with firstPiece 1 and 0 and must be refused both times.
struct PieceCase
{
    const char* name;
    std::vector<double> points;
    std::vector<CheckedTriangle> triangles;
    std::size_t firstPiece;
    bool clean;
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class SeamCheckTest : public ::testing::TestWithParam<PieceCase>
{
};

TEST_P(SeamCheckTest, Verdict)
{
    const PieceCase& c = GetParam();
    EXPECT_EQ(piecesAreClean(c.points, c.triangles, c.firstPiece), c.clean);
}

// Points 0-2: a triangle in z = 0; the rest per case.
std::vector<double> withBase(std::vector<double> more)
{
    // These nine numbers are points 0 to 2, so the first added point is number 3.
    std::vector<double> p = {0, 0, 0, 4, 0, 0, 0, 4, 0};
    p.insert(p.end(), more.begin(), more.end());
    return p;
}

// Corner 3 decides most verdicts. In the folded case (1, 1, 0) lies on the same side of the shared
// edge as corner 2, so the triangles overlap, while (2, -2, 0) lies across it. In the pierced case
// the edge from z = -1 to z = 1 passes the base at (1, 1, 0), which is inside because 1 + 1 < 4.
// The last case puts (1, 0, 0) on the line from corner 0 to corner 1, leaving no area.
INSTANTIATE_TEST_SUITE_P(
    Pieces, SeamCheckTest,
    ::testing::Values(
        PieceCase{"FarApart", withBase({0, 0, 5, 1, 0, 5, 0, 1, 5}), {{{0, 1, 2}}, {{3, 4, 5}}}, 1, true},
        PieceCase{"Crossing", withBase({1, 1, -1, 1, 1, 1, 2, -1, 0}), {{{0, 1, 2}}, {{3, 4, 5}}}, 1, false},
        PieceCase{"CrossingPiecesOnly", withBase({1, 1, -1, 1, 1, 1, 2, -1, 0}), {{{0, 1, 2}}, {{3, 4, 5}}}, 0, false},
        PieceCase{"SharedEdgeBent", withBase({2, -2, 1}), {{{0, 1, 2}}, {{1, 0, 3}}}, 1, true},
        PieceCase{"SharedEdgeFlat", withBase({2, -2, 0}), {{{0, 1, 2}}, {{1, 0, 3}}}, 1, true},
        PieceCase{"SharedEdgeFolded", withBase({1, 1, 0}), {{{0, 1, 2}}, {{1, 0, 3}}}, 1, false},
        PieceCase{"SharedCornerApart", withBase({-1, -1, 1, -2, 0, 1}), {{{0, 1, 2}}, {{0, 3, 4}}}, 1, true},
        PieceCase{"SharedCornerBothAboveThePlane", withBase({1, 1, 1, 3, 0.5, 2}), {{{0, 1, 2}}, {{0, 3, 4}}}, 1, true},
        PieceCase{"SharedCornerOneInThePlaneInside", withBase({1, 1, 0, 1, 1, 1}), {{{0, 1, 2}}, {{0, 3, 4}}}, 1, false},
        PieceCase{"SharedCornerPierced", withBase({1, 1, -1, 1, 1, 1}), {{{0, 1, 2}}, {{0, 3, 4}}}, 1, false},
        PieceCase{"ZeroAreaPiece", withBase({1, 0, 0}), {{{0, 1, 2}}, {{0, 3, 1}}}, 1, false}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return std::string(info.param.name); });

}  // namespace
