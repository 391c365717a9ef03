#include "registration/LocalIcp.h"
#include "registration/RegistrationError.h"

#include <gtest/gtest.h>
#include <nanoflann.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using ps::DenseMatrix;
using ps::LocalIcp;

namespace {

std::vector<float> randomCloud(int count, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> c(-0.5f, 0.5f);
    std::vector<float> pts;
    for (int i = 0; i < count; ++i) {
        pts.push_back(c(rng));
        pts.push_back(c(rng) * 0.7f);
        pts.push_back(c(rng) * 0.4f);
    }
    return pts;
}

DenseMatrix rotationZ(double radians)
{
    DenseMatrix r = DenseMatrix::identity(3);
    r(0, 0) = std::cos(radians);
    r(0, 1) = -std::sin(radians);
    r(1, 0) = std::sin(radians);
    r(1, 1) = std::cos(radians);
    return r;
}

} // namespace

// An exact copy reaches error 0 at once; going on to the iteration limit
// would only repeat the same pass thousands of times.
TEST(LocalIcp, StopsOnceTheErrorReachesZeroInsteadOfRunningToTheLimit)
{
    const std::vector<float> model = randomCloud(500, 1);
    LocalIcp icp;
    icp.build(model.data(), 500);
    DenseMatrix r = DenseMatrix::identity(3), t(3, 1);
    EXPECT_EQ(icp.run(model.data(), 500, r, t, 10000, 1e-7f), 0.0f);
    EXPECT_EQ(icp.lastIterations(), 1);
    EXPECT_EQ(r(0, 0), 1.0);
    EXPECT_EQ(t(2, 0), 0.0);
}

TEST(LocalIcp, RecoversASmallMotion)
{
    const std::vector<float> model = randomCloud(2000, 2);
    const DenseMatrix truth = rotationZ(0.08);
    const float shift[3] = {0.02f, -0.01f, 0.015f};
    // data = truth^-1 (model - shift): the refinement must find truth and shift.
    DenseMatrix inverse = truth.transposed();
    std::vector<float> data(model.size());
    for (std::size_t i = 0; i < model.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            data[i + k] = float(inverse(k, 0) * (model[i] - shift[0]) + inverse(k, 1) * (model[i + 1] - shift[1])
                                + inverse(k, 2) * (model[i + 2] - shift[2]));
    LocalIcp icp;
    icp.build(model.data(), 2000);
    DenseMatrix r = DenseMatrix::identity(3), t(3, 1);
    icp.run(data.data(), 2000, r, t, 10000, 1e-9f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(r(i, j), truth(i, j), 1e-3);
        EXPECT_NEAR(t(i, 0), shift[i], 1e-3);
    }
    const float det = float(r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1))
                            - r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0))
                            + r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0)));
    EXPECT_NEAR(det, 1.0f, 1e-5f);
}

TEST(LocalIcp, ReflectedPairsStillGiveAProperRotation)
{
    // A flat set mirrored through its plane: the best orthogonal fit is a
    // reflection, which the determinant factor turns into a rotation.
    std::vector<float> model = randomCloud(300, 3);
    for (std::size_t i = 2; i < model.size(); i += 3)
        model[i] = 0.0f;
    std::vector<float> data = model;
    for (std::size_t i = 0; i < data.size(); i += 3)
        data[i] = -data[i];
    LocalIcp icp;
    icp.build(model.data(), 300);
    DenseMatrix r = DenseMatrix::identity(3), t(3, 1);
    icp.run(data.data(), 300, r, t, 50, 1e-9f);
    const double det = r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) - r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0))
                     + r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0));
    EXPECT_NEAR(det, 1.0, 1e-5);
}

TEST(LocalIcp, ZeroIterationsLeaveTheMotionAlone)
{
    const std::vector<float> model = randomCloud(50, 4);
    LocalIcp icp;
    icp.build(model.data(), 50);
    DenseMatrix r = rotationZ(0.3), t(3, 1);
    t(0, 0) = 0.5;
    EXPECT_EQ(icp.run(model.data(), 50, r, t, 0, 1e-6f), -1.0f);
    EXPECT_DOUBLE_EQ(r(0, 0), std::cos(0.3));
    EXPECT_DOUBLE_EQ(t(0, 0), 0.5);
}

TEST(LocalIcp, RefusesEmptyModelAndData)
{
    const std::vector<float> model = randomCloud(10, 5);
    LocalIcp icp;
    EXPECT_THROW(icp.build(model.data(), 0), ps::RegistrationError);
    DenseMatrix r = DenseMatrix::identity(3), t(3, 1);
    EXPECT_THROW(icp.run(model.data(), 10, r, t, 10, 1e-6f), ps::RegistrationError) << "unbuilt tree";
    icp.build(model.data(), 10);
    EXPECT_THROW(icp.run(model.data(), 0, r, t, 10, 1e-6f), ps::RegistrationError);
}

// A query bounded by an earlier match, near or far, still finds the nearest
// model point, the one the plain query finds.
TEST(LocalIcp, AQueryFromAHintFindsTheNearestPointAllTheSame)
{
    const std::vector<float> model = randomCloud(3000, 5);
    LocalIcp icp;
    icp.build(model.data(), 3000);
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> c(-0.7f, 0.7f);
    std::uniform_int_distribution<std::uint32_t> anyPoint(0, 2999);
    for (int q = 0; q < 500; ++q) {
        const float p[3] = {c(rng), c(rng), c(rng)};
        float plain = 0.0f;
        const std::uint32_t nearest = icp.nearest(p, plain);
        // A hint far away, the answer itself, and a neighbour of it.
        for (const std::uint32_t hint : {anyPoint(rng), nearest, (nearest + 1) % 3000u}) {
            float bounded = -1.0f;
            const std::uint32_t found = icp.nearestFrom(p, hint, bounded);
            EXPECT_EQ(found, nearest) << "query " << q << " from " << hint;
            EXPECT_EQ(bounded, plain) << "query " << q << " from " << hint;
        }
    }
}

// The refinement keeps each data point's last match as the bound of its
// next query; a second run on other data of the same size must not inherit
// a wrong answer from it.
TEST(LocalIcp, ARunOnOtherDataOfTheSameSizeGivesItsOwnAnswer)
{
    const std::vector<float> model = randomCloud(2000, 7);
    std::vector<float> shifted = model;
    for (std::size_t i = 0; i < shifted.size(); i += 3)
        shifted[i] += 0.01f;
    LocalIcp warm, cold;
    warm.build(model.data(), 2000);
    cold.build(model.data(), 2000);
    DenseMatrix r = DenseMatrix::identity(3), t(3, 1);
    warm.run(model.data(), 2000, r, t, 50, 1e-9f);
    DenseMatrix rWarm = DenseMatrix::identity(3), tWarm(3, 1), rCold = DenseMatrix::identity(3), tCold(3, 1);
    const float warmError = warm.run(shifted.data(), 2000, rWarm, tWarm, 50, 1e-9f);
    const float coldError = cold.run(shifted.data(), 2000, rCold, tCold, 50, 1e-9f);
    EXPECT_EQ(warmError, coldError);
    EXPECT_NEAR(tWarm(0, 0), -0.01, 1e-4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tWarm(i, 0), tCold(i, 0));
}

// Named, not unnamed: a test's fixture of an unnamed namespace makes GCC warn in the unity build.
namespace localicptest {

// The model clouds the searches are checked on: one point, two, a lattice
// where many model points lie exactly as far from a query, and a random cloud.
struct SearchCase
{
    const char *name;
    std::vector<float> model;
};

void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name << " (" << c.model.size() / 3 << " points)";
}

class NearestSearches : public ::testing::TestWithParam<SearchCase>
{
};

} // namespace localicptest

namespace {

using localicptest::SearchCase;

std::vector<float> lattice(int side)
{
    std::vector<float> pts;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                for (const int c : {i, j, k})
                    pts.push_back(float(c) * 0.125f);
    return pts;
}

std::vector<SearchCase> searchCases()
{
    return {{"OnePoint", {0.25f, -0.5f, 0.125f}},
            {"TwoPoints", {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f}},
            {"Lattice", lattice(9)},
            {"RandomCloud", randomCloud(2500, 11)}};
}

// Queries on model points, halfway between lattice points (exact ties), at
// random inside and around the cloud, and far outside it.
std::vector<std::array<float, 3>> searchQueries(const std::vector<float> &model)
{
    std::vector<std::array<float, 3>> queries;
    for (std::size_t i = 0; i < model.size(); i += 3 * 7)
        queries.push_back({model[i], model[i + 1], model[i + 2]});
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            queries.push_back({0.0625f + 0.125f * float(i), 0.0625f + 0.125f * float(j), 0.5f});
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> c(-0.8f, 1.3f);
    for (int q = 0; q < 300; ++q)
        queries.push_back({c(rng), c(rng), c(rng)});
    queries.push_back({40.0f, -30.0f, 25.0f});
    return queries;
}

// Squared distances as the tree measures them.
float squareBetween(const float *p, const float *q)
{
    const float d0 = p[0] - q[0], d1 = p[1] - q[1], d2 = p[2] - q[2];
    return (d0 * d0 + d1 * d1) + d2 * d2;
}

float bruteForceSquare(const std::vector<float> &model, const float *p)
{
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < model.size(); i += 3)
        best = std::min(best, squareBetween(p, model.data() + i));
    return best;
}

using localicptest::NearestSearches;

// nanoflann's own tree over the same points, with the leaf size LocalIcp
// uses: on exact ties its answer is the one every search must keep giving.
struct NanoflannCloud
{
    const std::vector<float> *points;
    std::size_t kdtree_get_point_count() const { return points->size() / 3; }
    float kdtree_get_pt(std::size_t idx, std::size_t dim) const { return (*points)[idx * 3 + dim]; }
    template <class Box>
    bool kdtree_get_bbox(Box &) const { return false; }
};
using NanoflannTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, NanoflannCloud>,
                                                          NanoflannCloud, 3, std::uint32_t>;

} // namespace

// Every search gives the nearest model point as a brute-force scan measures
// it, and on exact ties the same point nanoflann's search over the same
// points gives.
TEST_P(NearestSearches, AgreeWithBruteForceAndKeepNanoflannsChoiceOnTies)
{
    const std::vector<float> &model = GetParam().model;
    const int count = int(model.size() / 3);
    LocalIcp icp;
    icp.build(model.data(), count);
    const NanoflannCloud cloud{&model};
    const NanoflannTree reference(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    constexpr int kNeighbours = 8;
    for (const std::array<float, 3> &q : searchQueries(model)) {
        const float *p = q.data();
        const float truth = bruteForceSquare(model, p);
        std::uint32_t expected = 0;
        float expectedSquare = 0.0f;
        reference.knnSearch(p, 1, &expected, &expectedSquare);
        ASSERT_EQ(expectedSquare, truth);
        float square = -1.0f;
        EXPECT_EQ(icp.nearest(p, square), expected) << p[0] << " " << p[1] << " " << p[2];
        EXPECT_EQ(square, truth);
        // The same from a hint at the answer, at another point, and at the last point.
        for (const std::uint32_t hint : {expected, (expected + 1) % std::uint32_t(count), std::uint32_t(count - 1)}) {
            const float hinted = squareBetween(p, icp.point(hint));
            EXPECT_EQ(icp.nearestFrom(p, hint, square), hinted == truth ? hint : expected);
            EXPECT_EQ(square, truth);
        }
        std::uint32_t indices[kNeighbours], expectedIndices[kNeighbours];
        float squares[kNeighbours], expectedSquares[kNeighbours];
        const int found = icp.nearestK(p, kNeighbours, indices, squares);
        ASSERT_EQ(found, int(reference.knnSearch(p, kNeighbours, expectedIndices, expectedSquares)));
        EXPECT_EQ(found, std::min(kNeighbours, count));
        for (int k = 0; k < found; ++k) {
            EXPECT_EQ(indices[k], expectedIndices[k]);
            EXPECT_EQ(squares[k], expectedSquares[k]);
        }
        // Bounded below, just at and just above the nearest distance.
        for (const float bound : {truth * 0.5f, truth, std::nextafter(truth, 1e30f), 1e30f}) {
            EXPECT_EQ(icp.nearestSquareBelow(p, bound), truth < bound ? truth : bound);
            LocalIcp::Match match;
            icp.track(p, bound, match);
            if (truth < bound) {
                EXPECT_EQ(match.index, expected);
                EXPECT_EQ(match.squaredDistance, truth);
            } else if (match.index != LocalIcp::Match::kNone) {
                EXPECT_EQ(match.squaredDistance, truth);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, NearestSearches, ::testing::ValuesIn(searchCases()),
                         [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

// Points walking in small steps from far away into the cloud: a search that
// found nothing near is skipped while the point stays far, and must never hide
// a model point that came within the bound.
TEST(LocalIcp, ATrackedPointFindsTheModelAsSoonAsItComesWithinTheBound)
{
    const std::vector<float> model = randomCloud(2000, 13);
    LocalIcp icp;
    icp.build(model.data(), 2000);
    const float bound = 0.02f;
    std::mt19937 rng(14);
    std::uniform_real_distribution<float> c(-1.0f, 1.0f);
    std::uniform_int_distribution<int> anyPoint(0, 1999);
    int skippedFar = 0, found = 0;
    for (int walk = 0; walk < 24; ++walk) {
        const float *end = model.data() + 3 * anyPoint(rng);
        const float start[3] = {end[0] + 2.0f * c(rng), end[1] + 2.0f * c(rng), end[2] + 2.0f * c(rng)};
        LocalIcp::Match match;
        for (int step = 0; step <= 1000; ++step) {
            const float s = 0.001f * float(step);
            const float p[3] = {start[0] + s * (end[0] - start[0]), start[1] + s * (end[1] - start[1]),
                                start[2] + s * (end[2] - start[2])};
            const LocalIcp::Match before = match;
            icp.track(p, bound, match);
            const float truth = bruteForceSquare(model, p);
            if (truth < bound) {
                ASSERT_NE(match.index, LocalIcp::Match::kNone) << "walk " << walk << ", step " << step;
                EXPECT_EQ(match.squaredDistance, truth) << "walk " << walk << ", step " << step;
                ++found;
            } else if (match.index != LocalIcp::Match::kNone) {
                EXPECT_EQ(match.squaredDistance, truth) << "walk " << walk << ", step " << step;
            } else if (before.index == LocalIcp::Match::kNone && before.reach > 0.0 &&
                       std::equal(before.position, before.position + 3, match.position)) {
                ++skippedFar;
            }
        }
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(skippedFar, 0) << "a far point searched at every step";
}
