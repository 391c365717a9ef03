// The triple point in machine integers against the Grassmann construction on
// WideInt it stands in for: the same doubles, bit for bit, up to the largest
// grid coordinates.
#include "PredicateQueries.h"

#include "exact/ExactInternalError.h"
#include "exact/Grassmann.h"
#include "exact/IsctPredicates.h"
#include "exact/Quantisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

using namespace exact;
using namespace exact::test;

namespace {

constexpr std::int32_t kMaxTripleGrid = (1 << 30) - 1;

// The meet of the three planes in the Grassmann algebra, homogeneous.
auto grassmannMeet(const TriTriTriQuery& q)
{
    GrassVec<WideInt<1>> p[3][3];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            p[k][i] = {{fromInt32(gridCoordinate(q.tri[k][i][0])), fromInt32(gridCoordinate(q.tri[k][i][1])),
                        fromInt32(gridCoordinate(q.tri[k][i][2])), fromInt32(1)}};
    GrassTrivec<WideInt<2>> t[3];
    for (int k = 0; k < 3; ++k)
        t[k] = join(join(p[k][0], p[k][1]), p[k][2]);
    return pointOf(join(join(dual(t[0]), dual(t[1])), dual(t[2])));
}

// That meet truncated and divided as the point functions do.
IsctPoint grassmannPoint(const TriTriTriQuery& q)
{
    const auto P = grassmannMeet(q);
    const double w = toDouble(P.c[3]);
    return {toDouble(P.c[0]) / w * quantUnit, toDouble(P.c[1]) / w * quantUnit, toDouble(P.c[2]) / w * quantUnit};
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

::testing::AssertionResult samePoint(const TriTriTriQuery& q)
{
    const IsctPoint want = grassmannPoint(q);
    const IsctPoint got = triTriTriIsctPoint(q);
    if (sameBits(got.x, want.x) && sameBits(got.y, want.y) && sameBits(got.z, want.z))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ") for " << q;
}

bool hasOnePoint(const TriTriTriQuery& q)
{
    return sign(grassmannMeet(q).c[3]) != 0;
}

struct PlaneGrid
{
    const char* name;
    int range;
};

void PrintTo(const PlaneGrid& g, std::ostream* os)
{
    *os << g.name;
}

class TriplePoint : public ::testing::TestWithParam<PlaneGrid>
{
protected:
    void SetUp() override { setQuantisation(std::ldexp(1.0, 29) - 1); }  // grid step 1
};

// Coarse grids give planes that are nearly parallel and points far away;
// fine ones large coefficients.
TEST_P(TriplePoint, MatchesTheGrassmannConstructionBitForBit)
{
    std::mt19937_64 rng(23);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const TriTriTriQuery q =
            i % 2 ? randomTriple(rng, GetParam().range) : randomTripleThroughPoint(rng, GetParam().range);
        if (!hasOnePoint(q))
            continue;
        ASSERT_TRUE(samePoint(q));
        ++compared;
    }
    EXPECT_GT(compared, 5000);
}

INSTANTIATE_TEST_SUITE_P(Exact, TriplePoint,
                         ::testing::Values(PlaneGrid{"range_2", 2}, PlaneGrid{"range_1000", 1000},
                                           PlaneGrid{"range_2_to_the_29", 1 << 29}, PlaneGrid{"range_2_to_the_30_less_1", kMaxTripleGrid}),
                         [](const ::testing::TestParamInfo<PlaneGrid>& info) { return std::string(info.param.name); });

// ±(2^30 − 1) with random signs, a few coordinates near zero: the largest
// normals, offsets and minors the machine integers must hold.
TEST_F(TriplePoint, MatchesAtTheLargestGridCoordinates)
{
    std::mt19937_64 rng(99);
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        TriTriTriQuery q;
        for (auto& t : q.tri)
            for (auto& p : t)
                for (double& c : p) {
                    const std::uint64_t r = rng();
                    c = (r & 1) ? -kMaxTripleGrid : kMaxTripleGrid;
                    if ((r >> 1) % 29 == 0)
                        c = double(std::int32_t((r >> 8) % 3) - 1);
                }
        if (!hasOnePoint(q))
            continue;
        ASSERT_TRUE(samePoint(q)) << "round " << round;
        ++compared;
    }
    EXPECT_GT(compared, 1000);
}

TEST_F(TriplePoint, ParallelPlanesAndOutOfRangeCoordinatesAreInternalErrors)
{
    // Two parallel planes z = 0 and z = 1.
    const TriTriTriQuery parallel = triple({P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}, P3{0, 0, 1}, P3{1, 0, 1},
                                            P3{0, 1, 1}, P3{0, 0, 0}, P3{0, 1, 0}, P3{0, 0, 1}});
    EXPECT_THROW(triTriTriIsctPoint(parallel), ExactInternalError);
    // Three planes through one line (the x axis).
    const TriTriTriQuery pencil = triple({P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}, P3{0, 0, 0}, P3{1, 0, 0},
                                          P3{0, 0, 1}, P3{0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 1}});
    EXPECT_THROW(triTriTriIsctPoint(pencil), ExactInternalError);

    const TriTriTriQuery origin = triple({P3{0, 0, 0}, P3{5, 0, 0}, P3{0, 5, 0}, P3{0, 0, 0}, P3{0, 5, 0},
                                          P3{0, 0, 5}, P3{0, 0, 0}, P3{0, 0, 5}, P3{5, 0, 0}});
    const IsctPoint at = triTriTriIsctPoint(origin);
    EXPECT_EQ(at.x, 0.0);
    EXPECT_EQ(at.y, 0.0);
    EXPECT_EQ(at.z, 0.0);
    for (double bad : {std::ldexp(1.0, 30), -std::ldexp(1.0, 30), std::nan("")}) {
        TriTriTriQuery q = origin;
        q.tri[2][1][2] = bad;
        EXPECT_THROW(triTriTriIsctPoint(q), ExactInternalError) << bad;
    }
}

}  // namespace
