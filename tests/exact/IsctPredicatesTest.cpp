// The examples, degenerate configurations, filters and grid checks of the
// intersection predicates.
#include "PredicateQueries.h"
#include "WideIntHelpers.h"

#include "exact/ExactInternalError.h"
#include "exact/Grassmann.h"
#include "exact/IsctPredicates.h"
#include "exact/Quantisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace exact;
using namespace exact::test;

namespace {

// Grid of step 2^-18 for the small examples: coordinates up to 1023 stay exact.
struct GridFixture : ::testing::Test
{
    // The magnitude 1000 gets exponent 10, so the step is 2^(10 - 29) = 2^-19 and the small
    // integers of the examples fall exactly on the grid. Tests that need another grid call
    // setQuantisation again, as it is global.
    void SetUp() override { setQuantisation(1000.0); }
};

template <class C, std::size_t K>
std::string text(const C (&c)[K])
{
    std::ostringstream os;
    os << "(";
    for (std::size_t k = 0; k < K; ++k)
        os << (k ? ", " : "") << toMpz(c[k]);
    os << ")";
    return os.str();
}

// Homogeneous coordinates with the weight in the last place, fixed at 1 for an ordinary point.
GrassVec<WideInt<1>> pt(int x, int y, int z)
{
    return {{fromInt32(x), fromInt32(y), fromInt32(z), fromInt32(1)}};
}

// The stream's default of six significant digits hides rounding in the last places, so the
// expected strings can be written as plain integers.
std::string pointText(const IsctPoint& p)
{
    std::ostringstream os;
    // + 0.0 writes a negative zero as 0
    os << "(" << p.x + 0.0 << ", " << p.y + 0.0 << ", " << p.z + 0.0 << ")";
    return os.str();
}

// The point is computed only in the not-empty branch, because triEdgeIsctPoint throws for parallel
// input. The count is read beforehand so that the suffix reflects this query alone.
std::string verdict(const TriEdgeQuery& q)
{
    const int degenerate = degenerateCount;
    std::string s = isTriEdgeIsctEmpty(q) ? "empty" : "crosses at " + pointText(triEdgeIsctPoint(q));
    if (degenerateCount != degenerate)
        s += ", degenerate";
    return s;
}

std::string verdict(const TriTriTriQuery& q)
{
    const int degenerate = degenerateCount;
    std::string s = isTriTriTriIsctEmpty(q) ? "empty" : "meet at " + pointText(triTriTriIsctPoint(q));
    if (degenerateCount != degenerate)
        s += ", degenerate";
    return s;
}

// compute is a stored call and not a stored result: the table is built before any SetUp has run,
// while the test body calls compute after the grid is set.
struct Example
{
    std::string name;
    std::function<std::string()> compute;
    std::string expected;
};

// GoogleTest picks this overload up by argument type and shows the name in its messages in place
// of a dump of the object's bytes.
void PrintTo(const Example& e, std::ostream* os)
{
    *os << e.name;
}

// A right triangle in the plane z = 0 whose long side lies on x + y = 10; the degenerate edges
// further down are placed relative to it.
const P3 kT0{0, 0, 0}, kT1{10, 0, 0}, kT2{0, 10, 0};

std::vector<Example> examples()
{
    // The rows on join, dual and meet pin down signs and component order, not only geometry:
    // swapping two points negates the plane. The meet row gives (-10, -10, 0, -10), and dividing
    // by the weight -10 yields (1, 1, 0), the pierce point used at the end of the table.
    std::vector<Example> table = {
        {"mulTrunc of -1 by -1 to one limb", [] { return toMpz(mulTrunc<1>(fromInt32(-1), fromInt32(-1))).get_str(); }, "1"},
        {"mulTrunc of -1 by a 3-limb value",
         [] {
             // The value has bits in the lowest and in the third limb, so the result is right only
             // if the one-limb -1 acts as a negative number across all three limbs.
             const mpz_class v = (mpz_class(1) << 150) + 7;
             return toMpz(mulTrunc<3>(fromInt32(-1), fromMpz<3>(v))).get_str();
         },
         "-1427247692705959881058285969449495136382746631"},
        {"addWiden of -1 and -1 in 3 limbs", [] { return toMpz(addWiden(fromMpz<3>(-1), fromMpz<3>(-1))).get_str(); }, "-2"},
        {"addWiden of 1 and -2 in 3 limbs", [] { return toMpz(addWiden(fromMpz<3>(1), fromMpz<3>(-2))).get_str(); }, "-1"},
        {"addWiden of 2^191 - 1 with itself",
         [] {
             // This is the largest signed three-limb value. Its double, 2^192 - 2, would read as
             // -2 in three limbs, so the fourth limb must exist and be 0.
             const auto a = fromMpz<3>((mpz_class(1) << 191) - 1);
             const auto s = addWiden(a, a);
             return toMpz(s).get_str() + " top " + std::to_string(s.limb[3]);
         },
         "6277101735386680763835789423207666416102355444464034512894 top 0"},
        {"join of a point with itself", [] { return text(join(pt(3, -4, 5), pt(3, -4, 5)).c); }, "(0, 0, 0, 0, 0, 0)"},
        {"plane of the unit corners", [] { return text(join(join(pt(0, 0, 0), pt(1, 0, 0)), pt(0, 1, 0)).c); }, "(0, 1, 0, 0)"},
        {"plane of the unit corners, two swapped", [] { return text(join(join(pt(1, 0, 0), pt(0, 0, 0)), pt(0, 1, 0)).c); }, "(0, -1, 0, 0)"},
        {"dual of that plane is z = 0", [] { return text(dual(join(join(pt(0, 0, 0), pt(1, 0, 0)), pt(0, 1, 0))).c); }, "(0, 0, 1, 0)"},
        {"line through (1, 1, -5) and (1, 1, 5)", [] { return text(join(pt(1, 1, -5), pt(1, 1, 5)).c); }, "(0, 10, 0, 10, 0, -10)"},
        {"meet of that line with z = 0",
         [] { return text(meet(join(pt(1, 1, -5), pt(1, 1, 5)), join(join(pt(0, 0, 0), pt(1, 0, 0)), pt(0, 1, 0))).c); },
         "(-10, -10, 0, -10)"},
        {"edge ending above the triangle", [] { return verdict(triEdge(kT0, kT1, kT2, {1, 1, 1}, {1, 1, 5})); }, "empty"},
        {"edge beside the triangle", [] { return verdict(triEdge(kT0, kT1, kT2, {20, 1, -5}, {20, 1, 5})); }, "empty"},
        {"three planes through the origin",
         [] {
             // The triangles lie in the planes z = 0, x = 0 and y = 0, each with the origin
             // strictly inside, so no degenerate suffix is expected.
             return verdict(triple({P3{-1, -1, 0}, P3{2, -1, 0}, P3{-1, 2, 0}, P3{0, -1, -1}, P3{0, 2, -1},
                                    P3{0, -1, 2}, P3{-1, 0, -1}, P3{-1, 0, 2}, P3{2, 0, -1}}));
         },
         "meet at (0, 0, 0)"},
    };
    // The pierce at (1, 1, 0) in every corner order and both edge directions.
    const P3 corners[3] = {kT0, kT1, kT2};
    // The first three orders are cyclic and keep the triangle's orientation, the last three
    // reverse it. With both edge directions this makes twelve rows that must all give the same
    // text.
    const int orders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
    for (const auto& o : orders) {
        for (bool reversed : {false, true}) {
            const P3 lo{1, 1, -5}, hi{1, 1, 5};
            const TriEdgeQuery q = triEdge(corners[o[0]], corners[o[1]], corners[o[2]], reversed ? hi : lo, reversed ? lo : hi);
            // The lambda holds its own copy of q, since the loop variable is gone by the time the
            // test runs.
            table.push_back({"pierce, corners " + std::to_string(o[0]) + std::to_string(o[1]) + std::to_string(o[2])
                                 + (reversed ? ", edge downward" : ", edge upward"),
                             [q] { return verdict(q); }, "crosses at (1, 1, 0)"});
        }
    }
    return table;
}

// GridFixture already derives from ::testing::Test, so only the parameter interface is added here;
// TestWithParam would bring in a second Test base.
class Examples : public GridFixture, public ::testing::WithParamInterface<Example>
{
};

TEST_P(Examples, GiveTheirKnownResult)
{
    EXPECT_EQ(GetParam().compute(), GetParam().expected);
}

std::string exampleName(const ::testing::TestParamInfo<Example>& info)
{
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in these names and needs them
    // unique, hence the index: the sixth row becomes join_of_a_point_with_itself_5. The cast
    // matters because isalnum is undefined for negative char values.
    for (char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Exact, Examples, ::testing::ValuesIn(examples()), exampleName);

// empty is the expected answer and degenerate the expected rise of degenerateCount; the two are
// independent, as an edge in the plane that meets the triangle is empty and still counts.
struct Degenerate
{
    const char* name;
    TriEdgeQuery query;
    bool empty;
    int degenerate = 1;  // an edge parallel to the plane and apart from the triangle counts none
};

void PrintTo(const Degenerate& d, std::ostream* os)
{
    *os << d.name;
}

class DegenerateEdges : public GridFixture, public ::testing::WithParamInterface<Degenerate>
{
};

// Touches answer "not empty", parallels "empty"; touches and edges in the
// plane that meet the triangle count once, parallels apart from it none.
TEST_P(DegenerateEdges, AnswerAndCountOnce)
{
    const int before = degenerateCount;
    // Each of these queries must get past the filters undecided and cost exactly one exact test,
    // so a filter that commits on a touch fails here even if its answer is right.
    const std::uint64_t exactBefore = exactTestCount;
    EXPECT_EQ(isTriEdgeIsctEmpty(GetParam().query), GetParam().empty);
    EXPECT_EQ(degenerateCount, before + GetParam().degenerate);
    EXPECT_EQ(exactTestCount, exactBefore + 1);
}

// In the plane, the side x + y = 10 decides: (6, 6) and (12, 1) have sums 12 and 13, so that edge
// stays apart and counts 0, while (5, 5) has sum 10 and touches. On the line y = 0 the triangle
// ends at x = 10, so an edge from 12 to 15 is apart and one starting at 10 touches the corner.
INSTANTIATE_TEST_SUITE_P(
    Exact, DegenerateEdges,
    ::testing::Values(Degenerate{"through_a_side", triEdge(kT0, kT1, kT2, {5, 0, -5}, {5, 0, 5}), false},
                      Degenerate{"through_a_corner", triEdge(kT0, kT1, kT2, {10, 0, -5}, {10, 0, 5}), false},
                      Degenerate{"ending_on_the_plane_inside", triEdge(kT0, kT1, kT2, {1, 1, 0}, {1, 1, 5}), false},
                      Degenerate{"parallel_above_apart_needs_no_retry", triEdge(kT0, kT1, kT2, {1, 1, 3}, {4, 2, 3}), true, 0},
                      Degenerate{"lying_in_the_plane", triEdge(kT0, kT1, kT2, {-1, 1, 0}, {8, 1, 0}), true},
                      Degenerate{"in_the_plane_beyond_the_long_side_apart_needs_no_retry", triEdge(kT0, kT1, kT2, {6, 6, 0}, {12, 1, 0}), true, 0},
                      Degenerate{"in_the_plane_beyond_a_corner_on_its_line_apart_needs_no_retry", triEdge(kT0, kT1, kT2, {12, 0, 0}, {15, 0, 0}), true, 0},
                      Degenerate{"in_the_plane_ending_on_a_side", triEdge(kT0, kT1, kT2, {5, 5, 0}, {9, 9, 0}), true},
                      Degenerate{"in_the_plane_ending_on_a_corner", triEdge(kT0, kT1, kT2, {10, 0, 0}, {15, 0, 0}), true}),
    [](const ::testing::TestParamInfo<Degenerate>& info) { return std::string(info.param.name); });

TEST_F(GridFixture, TriplesWithCoplanarPairsOrAMissingTriangle)
{
    const std::array<P3, 9> base = {P3{-1, -1, 0}, P3{2, -1, 0}, P3{-1, 2, 0}, P3{0, -1, -1}, P3{0, 2, -1},
                                    P3{0, -1, 2}, P3{-1, 0, -1}, P3{-1, 0, 2}, P3{2, 0, -1}};
    struct Case {
        const char* name;
        std::array<P3, 9> corners;
        bool empty;
        int degenerate;
    };
    // The second triangle moves into z = 0, the plane of the first. Both contain the origin and
    // overlap, yet the answer is empty with one degenerate count, because the three planes have no
    // single common point.
    std::array<P3, 9> coplanar = base;
    coplanar[3] = {-2, -2, 0};
    coplanar[4] = {3, -2, 0};
    coplanar[5] = {-2, 3, 0};
    // The third triangle is moved off the origin; the second one gets the
    // origin on its border.
    std::array<P3, 9> missing = base;
    // The third triangle stays in y = 0, so the planes still meet at the origin, but its corners
    // all have x of at least 3. Being outside one triangle must win over the border touch on the
    // second, hence a count of 0.
    missing[6] = {3, 0, 3};
    missing[7] = {3, 0, 5};
    missing[8] = {5, 0, 3};
    missing[3] = {0, 0, 0};
    const Case cases[] = {{"coplanar pair", coplanar, true, 1}, {"one triangle misses", missing, true, 0},
                          {"all three through the origin", base, false, 0}};
    for (const Case& c : cases) {
        const int before = degenerateCount;
        EXPECT_EQ(isTriTriTriIsctEmpty(triple(c.corners)), c.empty) << c.name;
        EXPECT_EQ(degenerateCount - before, c.degenerate) << c.name;
    }
}

// Comparing the bits catches a change in the last place, and the decimal literals must parse to
// exactly the same doubles.
TEST(IsctPredicates, FilterFactorsHaveTheirBitPatterns)
{
    struct Case {
        double factor;
        std::uint64_t bits;
        double decimal;
    };
    const Case cases[] = {{kTriEdgeWeightFactor, 0x3CE4000000000008, 2.2204460492503162e-15},
                          {kTriEdgeSegmentFactor, 0x3CF4000000000010, 4.440892098500639e-15},
                          {kTriEdgeTriangleFactor, 0x3CF8000000000020, 5.329070518200777e-15},
                          {kTriTriTriWeightFactor, 0x3CF4000000000010, 4.440892098500639e-15},
                          {kTriTriTriTriangleFactor, 0x3D01000000000020, 7.549516567451115e-15}};
    for (const Case& c : cases) {
        std::uint64_t bits;
        std::memcpy(&bits, &c.factor, sizeof bits);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(c.factor, c.decimal);
    }
}

TEST(IsctPredicates, QuantisationFollowsTheLargestMagnitude)
{
    struct Case {
        double maxMagnitude;
        int exponent;
    };
    // The exponent is the smallest one whose power of two exceeds the magnitude, so 1024 needs 11
    // where 1000 needs 10. Scaled values thus stay below 2^29: 1000 * 2^19 = 524288000 against
    // 536870912. Zero is given exponent 0.
    const Case cases[] = {{0.0, 0}, {0.75, 0}, {1.0, 1}, {1000.0, 10}, {1024.0, 11}, {3e-200, -662}};
    for (const Case& c : cases) {
        setQuantisation(c.maxMagnitude);
        EXPECT_EQ(quantScale, std::ldexp(1.0, 29 - c.exponent)) << c.maxMagnitude;
        EXPECT_EQ(quantUnit, std::ldexp(1.0, c.exponent - 29)) << c.maxMagnitude;
    }
    setQuantisation(std::ldexp(1.0, 29) - 1);  // step 1
    // Rounding goes toward zero on both sides; a floor would give -2 for -1.7 and -3 for -2.9.
    EXPECT_EQ(quantise(1.7), 1.0);
    EXPECT_EQ(quantise(-1.7), -1.0);
    EXPECT_EQ(gridCoordinate(-2.9), -2);
}

// The exact tests' widths hold below 2^30; larger grid values (possible after
// perturbation) are refused where they enter, never computed wrongly.
TEST(IsctPredicates, GridCoordinatesFromTwoToTheThirtyOnAreRefused)
{
    // With step 1 the coordinates below are themselves the grid values, so limit is exactly the
    // first refused integer.
    setQuantisation(std::ldexp(1.0, 29) - 1);
    const double limit = std::ldexp(1.0, 30);
    const TriEdgeQuery inside = triEdge({0, 0, 0}, {limit - 1, 0, 0}, {0, limit - 1, 0}, {1, 1, -(limit - 1)}, {1, 1, limit - 1});
    EXPECT_FALSE(isTriEdgeIsctEmpty(inside));
    // Called directly as well, so that the exact arithmetic runs on the largest accepted values
    // even when a filter settles the query.
    EXPECT_FALSE(exactTriEdgeIsctEmpty(inside));
    // In every one of the fifteen coordinates: the filters read them in pairs
    // and extremes, where a NaN could hide in one place and not another.
    auto coordinate = [](TriEdgeQuery& q, int c) -> double& {
        // Coordinates 0 to 8 are the corners and 9 to 14 the edge ends; c = 13, for example, is
        // edge[1][1].
        return c < 9 ? q.tri[c / 3][c % 3] : q.edge[(c - 9) / 3][(c - 9) % 3];
    };
    // A NaN makes every ordered comparison false, so a range check that only asks whether a value
    // is too large would let it pass.
    for (double bad : {limit, -limit, std::nan(""), HUGE_VAL}) {
        for (int c = 0; c < 15; ++c) {
            // A fresh copy each time keeps exactly one coordinate bad.
            TriEdgeQuery q = inside;
            coordinate(q, c) = bad;
            EXPECT_THROW(isTriEdgeIsctEmpty(q), ExactInternalError) << bad << " in coordinate " << c;
            EXPECT_THROW(triEdgeIsctPoint(q), ExactInternalError) << bad << " in coordinate " << c;
        }
    }
}

TEST_F(GridFixture, PointsOfParallelConfigurationsAreInternalErrors)
{
    // The edge runs at height 3 over a triangle in z = 0, so there is no crossing. Calling the
    // point function without asking for emptiness first must raise an error and not divide by a
    // zero weight.
    const TriEdgeQuery parallel = triEdge(kT0, kT1, kT2, {1, 1, 3}, {4, 2, 3});
    try {
        triEdgeIsctPoint(parallel);
        FAIL() << "no error for a zero weight";
    } catch (const ExactInternalError& e) {
        // rfind with start 0 matches only at the beginning, so the text up to the # is fixed while
        // the number after it may change.
        EXPECT_EQ(std::string(e.what()).rfind("ENSURE FAILED at exact/IsctPredicates, line #", 0), 0u) << e.what();
    }
    // The first two triangles both lie in z = 0, which leaves the three planes without a single
    // common point.
    const TriTriTriQuery coplanar = triple({P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}, P3{0, 0, 0}, P3{2, 0, 0},
                                            P3{0, 2, 0}, P3{0, 0, 0}, P3{0, 0, 1}, P3{1, 0, 1}});
    EXPECT_THROW(triTriTriIsctPoint(coplanar), ExactInternalError);
}

// A committing filter agrees with the exact test, on grids coarse enough to
// give many exact touches and on wide random ones.
TEST_F(GridFixture, CommittingFiltersAgreeWithTheExactTests)
{
    setQuantisation(1e5);
    std::mt19937_64 rng(42);
    int committed = 0, queries = 0;
    for (int range : {2, 6, 1000}) {
        for (int i = 0; i < 20000; ++i, ++queries) {
            const TriEdgeQuery q = randomTriEdge(rng, range);
            // The filter returns 0 when it cannot decide, a positive value for empty and a
            // negative one for not empty; only nonzero results are held against the exact test.
            const int f = filterTriEdgeIsct(q);
            const bool e = exactTriEdgeIsctEmpty(q);
            if (f != 0) {
                ++committed;
                ASSERT_EQ(f > 0, e) << q;
            }
            // Alternates between unrelated triples and ones built through a point, so that both
            // verdicts get exercised.
            const TriTriTriQuery t = i % 2 ? randomTriple(rng, range) : randomTripleThroughPoint(rng, range * 4);
            const int g = filterTriTriTriIsct(t);
            const bool x = exactTriTriTriIsctEmpty(t);
            if (g != 0) {
                ++committed;
                ASSERT_EQ(g > 0, x) << t;
            }
        }
    }
    // The loops make 60000 rounds of two filter calls each. Requiring more than 60000 commitments
    // keeps the test from passing with a filter that mostly returns 0.
    EXPECT_GT(committed, queries);  // most of the 2 × queries
}

// The filter sees the grid integers, so a model's size changes nothing:
// the same queries at 2^-1000 and 2^900 give the same filter verdicts.
TEST(IsctPredicates, FilterVerdictsDoNotDependOnTheModelScale)
{
    std::mt19937_64 rng(7);
    std::vector<TriEdgeQuery> edges;
    std::vector<TriTriTriQuery> triples;
    for (int i = 0; i < 2000; ++i) {
        edges.push_back(randomTriEdge(rng, 1 << 20));
        triples.push_back(randomTriple(rng, 1 << 20));
    }
    // Coordinates and announced magnitude are multiplied by the same power of two, so quantScale
    // shrinks or grows to match and the grid integers come out unchanged. For factor 1 the scale
    // is 2^8; for 2^-1000 it is 2^1008.
    auto verdicts = [&](double factor) {
        setQuantisation(std::ldexp(1.0, 20) * factor);
        std::vector<int> v;
        for (const auto& q : edges)
            v.push_back(filterTriEdgeIsct(scaled(q, factor)));
        for (const auto& q : triples)
            v.push_back(filterTriTriTriIsct(scaled(q, factor)));
        return v;
    };
    const std::vector<int> unit = verdicts(1.0);
    // No verdict may be undecided at unit scale, so the two comparisons below compare real
    // decisions and not rows of zeros.
    EXPECT_EQ(std::count(unit.begin(), unit.end(), 0), 0);
    EXPECT_EQ(verdicts(std::ldexp(1.0, -1000)), unit);
    EXPECT_EQ(verdicts(std::ldexp(1.0, 900)), unit);
}

TEST_F(GridFixture, WellSeparatedQueriesNeverReachTheExactTests)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> d(-100, 100);
    const std::uint64_t before = exactTestCount;
    for (int i = 0; i < 2000; ++i) {
        // Rounding to whole numbers puts the corners exactly on the grid, and no coordinate
        // exceeds 400 in size.
        const double x = std::round(d(rng)), y = std::round(d(rng));
        // A unit-ish triangle and an edge far off it or through its middle.
        const TriEdgeQuery far = triEdge({x, y, 0}, {x + 50, y, 0}, {x, y + 50, 0}, {x + 300, y, -5}, {x + 300, y, 5});
        // This edge crosses z = 0 halfway, at (x + 10.5, y + 11). The offsets sum to 21.5, well
        // under the 50 of the long side, so the filter alone has to settle it.
        const TriEdgeQuery through = triEdge({x, y, 0}, {x + 50, y, 0}, {x, y + 50, 0}, {x + 10, y + 10, -5}, {x + 11, y + 12, 5});
        EXPECT_TRUE(isTriEdgeIsctEmpty(far));
        EXPECT_FALSE(isTriEdgeIsctEmpty(through));
    }
    // The total over all 4000 queries must be unchanged: one fallback to an exact test is enough
    // to fail.
    EXPECT_EQ(exactTestCount, before);
}

}  // namespace
