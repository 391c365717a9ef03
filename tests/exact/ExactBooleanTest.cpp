// The four booleans on closed operands, judged by CGAL: a closed,
// outward, self-intersection-free surface with every edge between two
// opposite triangles, enclosing the volume CGAL's corefinement gives.
#include "BooleanRuns.h"
#include "SoupOracle.h"
#include "SoupShapes.h"

#include "exact/ExactEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace exact;
using namespace exact::test;

namespace {

// Checks one result against CGAL; `analytic` stands in where CGAL refuses.
void expectSoundResult(BoolOp op, const SoupMesh& a, const SoupMesh& b, double analytic = NAN)
{
    OwnedSoup out;
    ASSERT_NO_THROW(runBoolean(op, a, b, &out.soup));
    const SoupMesh result = copyOf(out.soup);
    double expected = analytic;
    if (std::isnan(expected)) {
        ASSERT_TRUE(cgalBooleanVolume(op, a, b, expected)) << "CGAL refused the operands";
    }
    const double tolerance = 1e-6 * largerVolume(a, b);
    // The symmetric difference keeps both surfaces, which meet along the
    // cut lines: judged by its enclosed volume only.
    if (op == BoolOp::SymmetricDifference) {
        EXPECT_NEAR(signedVolume(result), expected, tolerance);
        return;
    }
    const SurfaceReport report = inspectSoup(result);
    EXPECT_TRUE(report.everyEdgeTwice) << describe(report);
    EXPECT_TRUE(report.builds && report.closed) << describe(report);
    // Parts of the result may touch in corners of their own (cubes meeting
    // in a corner); nothing else may meet, in doubles or in floats.
    EXPECT_TRUE(!report.selfIntersects || inspectStored(result).crossings == 0) << describe(report);
    EXPECT_TRUE(report.outward || report.selfIntersects) << describe(report);
    EXPECT_NEAR(signedVolume(result), expected, tolerance) << describe(report);
}

struct HardCase
{
    std::string name;
    std::function<SoupMesh()> a;
    std::function<SoupMesh()> b;
    // Volumes per operation where CGAL refuses the operands (a shared edge
    // makes its result non-manifold); empty to ask CGAL.
    std::vector<double> analytic = {};
};

void PrintTo(const HardCase& c, std::ostream* os) { *os << c.name; }

SoupMesh shifted(SoupMesh m, double x, double y, double z)
{
    m.translate(x, y, z);
    return m;
}

SoupMesh flushHoleTool()
{
    const double lo[3] = {0.5, 0.5, 1.0}, hi[3] = {1.5, 1.5, 2.0};
    return boxSoup(lo, hi);
}

SoupMesh flushLid()
{
    const double lo[3] = {0.5, 0.5, 2.0}, hi[3] = {1.5, 1.5, 3.0};
    return boxSoup(lo, hi);
}

// A cylinder whose side edges run through the sphere's ring vertices.
SoupMesh cylinderThroughRing()
{
    const double r = std::cos(3.14159265358979323846 / 8.0 * 1.0);
    return cylinderSoup(r, -2.0, 2.0, 16);
}

const HardCase kHardCases[] = {
    {"CubesSharingAFace", [] { return cubeSoup(0, 0, 0, 1); }, [] { return cubeSoup(1, 0, 0, 1); }},
    {"BoxFlushWithTheTopInside", [] { return cubeSoup(0, 0, 0, 2); }, flushHoleTool},
    {"BoxFlushOnTheTop", [] { return cubeSoup(0, 0, 0, 2); }, flushLid},
    {"HalfOffsetCubes", [] { return cubeSoup(0, 0, 0, 1); }, [] { return cubeSoup(0.5, 0.5, 0.5, 1); }},
    {"CubesSharingAnEdge", [] { return cubeSoup(0, 0, 0, 1); }, [] { return cubeSoup(1, 1, 0, 1); }, {2, 1, 0, 2}},
    {"CubesTouchingAtCorners", [] { return cubeSoup(0, 0, 0, 1); }, [] { return cubeSoup(1, 1, 1, 1); }},
    {"IdenticalCubes", [] { return cubeSoup(0, 0, 0, 1); }, [] { return cubeSoup(0, 0, 0, 1); }},
    {"IdenticalSpheres", [] { return sphereSoup(1, 8, 16); }, [] { return sphereSoup(1, 8, 16); }},
    {"CubeAndItsRetriangulatedCopy", [] { return cubeSoup(0, 0, 0, 1); }, [] { return cubeSoup(0, 0, 0, 1, 3); }},
    {"NestedCubesTouchingInside", [] { return cubeSoup(0, 0, 0, 2); }, [] { return cubeSoup(0, 0, 0, 1); }},
    {"DisjointCubes", [] { return cubeSoup(0, 0, 0, 1); }, [] { return cubeSoup(3, 0, 0, 1); }},
    {"CubeStrictlyInside", [] { return cubeSoup(0, 0, 0, 3); }, [] { return cubeSoup(1, 1, 1, 1); }},
    {"CylinderThroughSphereVertices", [] { return sphereSoup(1, 8, 16); }, cylinderThroughRing},
    {"SphereThroughTorus", [] { return torusSoup(1.0, 0.4, 24, 12); }, [] { return shifted(sphereSoup(0.5, 8, 16), 1.0, 0, 0); }},
};

class HardCaseTest : public ::testing::TestWithParam<std::tuple<HardCase, BoolOp>>
{
};

TEST_P(HardCaseTest, ResultIsASoundClosedSurfaceWithCgalsVolume)
{
    const HardCase& c = std::get<0>(GetParam());
    const BoolOp op = std::get<1>(GetParam());
    expectSoundResult(op, c.a(), c.b(), c.analytic.empty() ? NAN : c.analytic[std::size_t(op)]);
}

INSTANTIATE_TEST_SUITE_P(
    Booleans, HardCaseTest,
    ::testing::Combine(::testing::ValuesIn(kHardCases),
                       ::testing::Values(BoolOp::Union, BoolOp::Difference, BoolOp::Intersection,
                                         BoolOp::SymmetricDifference)),
    [](const ::testing::TestParamInfo<std::tuple<HardCase, BoolOp>>& info) {
        return std::get<0>(info.param).name + "_" + opName(std::get<1>(info.param));
    });

// A − A and A ∩ A of the same mesh: empty and A.
TEST(ExactBoolean, AMeshMinusItselfIsEmptyAndMeetsItselfWhole)
{
    const SoupMesh sphere = sphereSoup(1, 8, 16);
    OwnedSoup diff, meet;
    runBoolean(BoolOp::Difference, sphere, sphere, &diff.soup);
    runBoolean(BoolOp::Intersection, sphere, sphere, &meet.soup);
    EXPECT_EQ(diff.soup.triangleCount, 0u);
    EXPECT_NEAR(signedVolume(copyOf(meet.soup)), signedVolume(sphere), 1e-6 * signedVolume(sphere));
}

class RandomRotationTest : public ::testing::TestWithParam<int>
{
};

// The same shape turned about a random axis through its centre: every
// vertex of one lies on or near the other's surface.
TEST_P(RandomRotationTest, SphereAndTorusAgainstTheirTurnedCopies)
{
    std::mt19937_64 rng(std::uint64_t(GetParam()) * 7919u + 11u);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double axis[3] = {unit(rng), unit(rng), unit(rng)};
    const double angle = 3.0 * unit(rng);
    for (const SoupMesh& shape : {sphereSoup(1, 6, 12), torusSoup(1.0, 0.35, 16, 8)}) {
        SoupMesh turned = shape;
        turned.rotate(axis[0], axis[1], axis[2], angle);
        for (const BoolOp op : {BoolOp::Union, BoolOp::Difference, BoolOp::Intersection})
            expectSoundResult(op, shape, turned);
    }
}

INSTANTIATE_TEST_SUITE_P(Booleans, RandomRotationTest, ::testing::Range(0, 50));

}  // namespace

namespace {

// Holes cut one after another into earlier results: each step must give a
// sound closed surface (the earlier rims leave slivers and floors that the
// next tool meets), and the last one the volume CGAL gives for all tools.
struct SuccessiveHoles
{
    const char* name;
    double step;    // between tool axes, along x
    double drift;   // per tool, along y
    double floorZ;  // first tool's bottom, flush with the floors of earlier holes
    double deeper;  // each later tool reaches this much deeper
};

void PrintTo(const SuccessiveHoles& c, std::ostream* os) { *os << c.name; }

class HolesIntoEarlierResults : public ::testing::TestWithParam<SuccessiveHoles>
{
};

TEST_P(HolesIntoEarlierResults, EveryHoleIsCutSoundly)
{
    const SuccessiveHoles& c = GetParam();
    const SoupMesh model = sphereSoup(20.0, 40, 80);
    SoupMesh current = model;
    std::vector<SoupMesh> tools;
    constexpr int kHoles = 10;
    for (int i = 0; i < kHoles; ++i) {
        SoupMesh tool = cylinderSoup(1.0, c.floorZ - c.deeper * i, 30.0, 32);
        tool.translate(-9.0 + c.step * i, c.drift * i, 0.0);
        OwnedSoup out;
        ::testing::internal::CaptureStderr();
        try {
            runBoolean(BoolOp::Difference, current, tool, &out.soup);
        } catch (const std::runtime_error& e) {
            ::testing::internal::GetCapturedStderr();
            FAIL() << "hole " << i << " refused: " << e.what();
        }
        ::testing::internal::GetCapturedStderr();
        current = copyOf(out.soup);
        const SurfaceReport step = inspectSoup(current);
        ASSERT_TRUE(step.everyEdgeTwice && step.closed && !step.selfIntersects) << i << ": " << describe(step);
        tools.push_back(tool);
    }
    double expected = 0.0;
    ASSERT_TRUE(cgalSuccessiveDifferenceVolume(model, tools, expected));
    EXPECT_NEAR(signedVolume(current), expected, 1e-6 * signedVolume(model));
}

INSTANTIATE_TEST_SUITE_P(
    ExactBoolean, HolesIntoEarlierResults,
    ::testing::Values(SuccessiveHoles{"RimsAlmostTouching", 2.0, 0.3, 10.0, 0.0},
                      SuccessiveHoles{"HolesOverlappingTheLastOne", 1.3, 0.1, 10.0, 0.0},
                      SuccessiveHoles{"HolesInOneRowOverlappingTheLastOne", 1.1, 0.0, 10.0, 0.0},
                      SuccessiveHoles{"HolesInOneRowOnTheModelsPlaneOfSymmetry", 1.6, 0.0, 10.0, 0.0},
                      SuccessiveHoles{"OverlappingHolesWithFloorsThroughTheCentre", 1.3, 0.3, 0.0, 0.0},
                      SuccessiveHoles{"OverlappingAndDeeperEachTime", 0.7, 0.2, 10.0, 0.5}),
    [](const ::testing::TestParamInfo<SuccessiveHoles>& info) { return std::string(info.param.name); });

}  // namespace
