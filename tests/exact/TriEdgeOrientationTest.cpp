// The orientation form of the edge–triangle test against the Grassmann test
// it stands in for: same answers, same degenerate counts, and filters that
// only commit to the exact answer.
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

// Table tests on a grid of step 1.
template <class Param>
class GridStepOne : public ::testing::TestWithParam<Param>
{
protected:
    void SetUp() override { setQuantisation(std::ldexp(1.0, 29) - 1); }
};

class OrientationForm : public GridStepOne<Grid>
{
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

// ---- The static filter against the exact test ---------------------------

P3 sum(const P3& a, const P3& b, double f = 1)
{
    return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]};
}

P3 randomVector(std::mt19937_64& rng, int range)
{
    std::uniform_int_distribution<int> d(-range, range);
    return {double(d(rng)), double(d(rng)), double(d(rng))};
}

// Exact touches of every kind at coordinates up to 2^29, where the doubles
// of a zero orientation are far from zero: the edge through a corner, through
// a side's midpoint, ending on a side, ending inside, or running parallel to
// the plane at a distance.
TriEdgeQuery largeTouch(std::mt19937_64& rng)
{
    const P3 t0 = randomVector(rng, 1 << 28), u = randomVector(rng, 1 << 26), v = randomVector(rng, 1 << 26);
    const P3 t1 = sum(t0, u, 4), t2 = sum(t0, v, 4), dir = randomVector(rng, 1 << 28);
    const P3 mid = sum(t1, sum(v, u, -1), 2);  // (t1 + t2) / 2
    const P3 inside = sum(t0, sum(u, v));      // (2 t0 + t1 + t2) / 4
    switch (rng() % 5) {
    case 0: return triEdge(t0, t1, t2, sum(t0, dir), sum(t0, dir, -1));
    case 1: return triEdge(t0, t1, t2, sum(mid, dir), sum(mid, dir, -1));
    case 2: return triEdge(t0, t1, t2, mid, sum(mid, dir));
    case 3: return triEdge(t0, t1, t2, sum(dir, inside, -1), inside);
    default: return triEdge(t0, t1, t2, dir, sum(dir, sum(u, v, -1)));
    }
}

// A touch with one coordinate of one end moved by one grid step: orientations
// tiny beside the coordinates' products.
TriEdgeQuery nearTouch(std::mt19937_64& rng)
{
    TriEdgeQuery q = largeTouch(rng);
    q.edge[rng() % 2][rng() % 3] += rng() % 2 ? 1 : -1;
    return q;
}

// A small configuration far from the origin: large coordinates, small
// differences.
TriEdgeQuery smallFarAway(std::mt19937_64& rng)
{
    TriEdgeQuery q = randomTriEdge(rng, 4);
    const P3 offset = randomVector(rng, (1 << 30) - 8);
    for (auto* p : {&q.tri[0], &q.tri[1], &q.tri[2], &q.edge[0], &q.edge[1]})
        for (int i = 0; i < 3; ++i)
            (*p)[i] += offset[i];
    return q;
}

// Off the grid: halves and quarters, so truncation decides the geometry.
TriEdgeQuery offTheGrid(std::mt19937_64& rng)
{
    return scaled(randomTriEdge(rng, 12), rng() % 2 ? 0.5 : 0.25);
}

struct QueryFamily
{
    const char* name;
    TriEdgeQuery (*make)(std::mt19937_64&);
    // Share of the queries the filter must decide, in percent.
    int decided;
};

void PrintTo(const QueryFamily& f, std::ostream* os)
{
    *os << f.name;
}

class StaticBound : public GridStepOne<QueryFamily>
{
};

// A decided query has the exact answer and no zero sign behind it: the exact
// test counts no degenerate configuration for it.
TEST_P(StaticBound, DecidesOnlyWhatTheExactTestDecidesAlike)
{
    std::mt19937_64 rng(25);
    constexpr int kQueries = 20000;
    int decided = 0;
    for (int i = 0; i < kQueries; ++i) {
        const TriEdgeQuery q = GetParam().make(rng);
        const int filtered = filterTriEdgeByStaticBound(q);
        if (filtered == 0)
            continue;
        ++decided;
        const Outcome exact = outcomeOf(exactTriEdgeIsctEmptyByOrientation, q);
        ASSERT_EQ(filtered > 0, exact.empty) << q;
        ASSERT_EQ(exact.degenerate, 0) << "decided a degenerate query: " << q;
    }
    EXPECT_GE(100 * decided, GetParam().decided * kQueries) << decided << " decided";
}

INSTANTIATE_TEST_SUITE_P(
    Exact, StaticBound,
    ::testing::Values(QueryFamily{"coarse", [](std::mt19937_64& r) { return randomTriEdge(r, 2); }, 0},
                      QueryFamily{"wide", [](std::mt19937_64& r) { return randomTriEdge(r, (1 << 30) - 1); }, 99},
                      QueryFamily{"large_touches", largeTouch, 0}, QueryFamily{"near_touches", nearTouch, 0},
                      QueryFamily{"small_far_away", smallFarAway, 0}, QueryFamily{"off_the_grid", offTheGrid, 0}),
    [](const ::testing::TestParamInfo<QueryFamily>& info) { return std::string(info.param.name); });

}  // namespace
