#include "registration/LocalIcp.h"
#include "registration/RegistrationError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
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
