// The orientation form of the edge–triangle test against the Grassmann test
// it stands in for: same answers, same degenerate counts, and a filter that
// only commits to the exact answer.
#include "PredicateQueries.h"

#include "exact/IsctPredicates.h"
#include "exact/Quantisation.h"
#include "exact/TriEdgeOrientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

using namespace exact;
using namespace exact::test;

namespace {

struct Outcome
{
    bool empty;
    int degenerate;
};

template <class Test>
Outcome outcomeOf(Test test, const TriEdgeQuery& q)
{
    const int before = degenerateCount;
    const bool empty = test(q);
    return {empty, degenerateCount - before};
}

// Compares both exact tests and the filter on one query; false on a mismatch.
::testing::AssertionResult agrees(const TriEdgeQuery& q)
{
    const Outcome grassmann = outcomeOf(exactTriEdgeIsctEmpty, q);
    const Outcome orientation = outcomeOf(exactTriEdgeIsctEmptyByOrientation, q);
    if (grassmann.empty != orientation.empty || grassmann.degenerate != orientation.degenerate)
        return ::testing::AssertionFailure() << "Grassmann " << grassmann.empty << "/" << grassmann.degenerate
                                             << ", orientation " << orientation.empty << "/"
                                             << orientation.degenerate << " for " << q;
    const int filtered = filterTriEdgeByOrientation(q);
    if (filtered != 0 && (filtered > 0) != grassmann.empty)
        return ::testing::AssertionFailure() << "filter committed to " << filtered << " for " << q;
    return ::testing::AssertionSuccess();
}

struct Grid
{
    const char* name;
    int range;
};

void PrintTo(const Grid& g, std::ostream* os)
{
    *os << g.name;
}

class OrientationForm : public ::testing::TestWithParam<Grid>
{
protected:
    void SetUp() override { setQuantisation(std::ldexp(1.0, 29) - 1); }  // grid step 1
};

// Coarse grids give exact touches of every kind; fine ones close calls.
TEST_P(OrientationForm, AgreesWithTheGrassmannTestOnRandomGrids)
{
    std::mt19937_64 rng(11);
    int touches = 0;
    for (int i = 0; i < 20000; ++i) {
        const TriEdgeQuery q = randomTriEdge(rng, GetParam().range);
        ASSERT_TRUE(agrees(q));
        touches += outcomeOf(exactTriEdgeIsctEmpty, q).degenerate;
    }
    if (GetParam().range <= 6) {
        EXPECT_GT(touches, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Exact, OrientationForm,
                         ::testing::Values(Grid{"range_1", 1}, Grid{"range_2", 2}, Grid{"range_6", 6},
                                           Grid{"range_1000", 1000}, Grid{"range_2_to_the_29", 1 << 29}),
                         [](const ::testing::TestParamInfo<Grid>& info) { return std::string(info.param.name); });

// ±(2^30 − 1) in every sign pattern of the fifteen coordinates, then with one
// end moved to a corner or a side's midpoint: the largest values the 128-bit
// form must hold, and touches at that size.
TEST_F(OrientationForm, AgreesAtTheLargestGridCoordinates)
{
    const double m = std::ldexp(1.0, 30) - 1;
    for (std::uint32_t pattern = 0; pattern < (1u << 15); ++pattern) {
        TriEdgeQuery q;
        for (int c = 0; c < 15; ++c) {
            const double v = (pattern >> c) & 1u ? -m : m;
            if (c < 9)
                q.tri[c / 3][c % 3] = v;
            else
                q.edge[(c - 9) / 3][(c - 9) % 3] = v;
        }
        ASSERT_TRUE(agrees(q)) << "pattern " << pattern;
        TriEdgeQuery corner = q;
        for (int i = 0; i < 3; ++i)
            corner.edge[0][i] = q.tri[pattern % 3][i];
        ASSERT_TRUE(agrees(corner)) << "corner, pattern " << pattern;
        TriEdgeQuery side = q;
        for (int i = 0; i < 3; ++i)
            side.edge[1][i] = std::trunc((q.tri[0][i] + q.tri[1][i]) / 2);
        ASSERT_TRUE(agrees(side)) << "side, pattern " << pattern;
    }
}

}  // namespace
