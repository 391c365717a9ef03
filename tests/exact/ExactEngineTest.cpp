// What the cutting engine promises beyond single results: the exhaustion
// error, same input same bytes (also from two threads), untouched meshes
// where nothing pierces, the rules per label, and hand-sized cuts.
#include "BooleanRuns.h"
#include "SoupOracle.h"
#include "SoupShapes.h"

#include "exact/ExactEntry.h"
#include "exact/mesh/BoolProblem.h"
#include "exact/mesh/IsctProblem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace exact;
using namespace exact::test;

namespace {

bool sameBytes(const SoupMesh& a, const SoupMesh& b)
{
    return a.indices == b.indices && a.coords.size() == b.coords.size()
           && std::memcmp(a.coords.data(), b.coords.data(), a.coords.size() * sizeof(double)) == 0;
}

SoupMesh differenceOf(const SoupMesh& a, const SoupMesh& b)
{
    OwnedSoup out;
    runExactDifference(a.soup(), b.soup(), &out.soup);
    return copyOf(out.soup);
}

TEST(ExactEngine, RunningOutOfAttemptsReportsThrowsAndLeavesTheOutputUnwritten)
{
    // Cubes sharing a face are degenerate until perturbed: one attempt at
    // resolving their intersections fails.
    const SoupMesh a = cubeSoup(0, 0, 0, 1), b = cubeSoup(1, 0, 0, 1);
    ExactTriangleSoup out{0, 0, nullptr, nullptr};
    ::testing::internal::CaptureStderr();
    bool exhausted = false;
    try {
        runExactOperation(ExactOperation::Resolve, a.soup(), b.soup(), &out, 1);
    } catch (const std::runtime_error& e) {
        exhausted = true;
        EXPECT_STREQ(e.what(), "Ran out of tries to perturb the mesh");
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(exhausted);
    EXPECT_EQ(err.rfind("error at exact/mesh/mesh.isct, line #", 0), 0u) << err;
    EXPECT_NE(err.find(": Ran out of tries to perturb the mesh\n"), std::string::npos) << err;
    EXPECT_EQ(out.triangleIndices, nullptr);
    EXPECT_EQ(out.vertexCoords, nullptr);

    OwnedSoup next;
    runExactUnion(a.soup(), b.soup(), &next.soup);
    EXPECT_TRUE(inspectSoup(copyOf(next.soup)).closed);
}

// A flush contact far from the origin: the second box moves by whole units
// of a grid as fine as the boxes' extent asks (offsets rounded to zero
// would repeat every attempt), both for the union and for resolving their
// intersections.
TEST(ExactEngine, FlushContactsResolveAtLargeCoordinates)
{
    for (const double at : {4096.0, 1.0e6}) {
        SoupMesh a = cubeSoup(at, at, at, 10), b = cubeSoup(at + 10, at, at, 10);
        OwnedSoup out;
        ASSERT_NO_THROW(runExactUnion(a.soup(), b.soup(), &out.soup)) << at;
        const SurfaceReport r = inspectSoup(copyOf(out.soup));
        EXPECT_TRUE(r.closed && r.everyEdgeTwice && !r.selfIntersects) << describe(r);
        const double unit = std::ldexp(1.0, 5 - 29);  // the grid of a 20-unit extent
        EXPECT_NEAR(signedVolume(copyOf(out.soup)), 2000.0, 600.0 * 3 * IsctProblem::kOffsetUnits * unit) << at;
        OwnedSoup cut;
        ASSERT_NO_THROW(runExactResolveIntersections(a.soup(), b.soup(), &cut.soup)) << at;
        EXPECT_GT(cut.soup.triangleCount, 24u) << at;
    }
}

TEST(ExactEngine, SameInputGivesTheSameBytesAlsoFromTwoThreads)
{
    const SoupMesh a = sphereSoup(1.0, 10, 20);
    SoupMesh b = sphereSoup(0.7, 8, 16);
    b.translate(0.6, 0.1, 0.05);
    const SoupMesh serial = differenceOf(a, b);
    ASSERT_GT(serial.indices.size(), a.indices.size() / 2);
    EXPECT_TRUE(sameBytes(serial, differenceOf(a, b)));

    constexpr int kRuns = 20;
    std::vector<SoupMesh> results(2 * kRuns);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRuns; ++i)
                results[std::size_t(t * kRuns + i)] = differenceOf(a, b);
        });
    for (std::thread& t : threads)
        t.join();
    for (const SoupMesh& r : results)
        EXPECT_TRUE(sameBytes(serial, r));
}

// Nothing pierces anything: the merged mesh comes back as it went in.
TEST(ExactEngine, ResolvingDisjointMeshesLeavesThemByteEqual)
{
    // Off the grid, so any write-back of grid positions would show.
    SoupMesh a = cubeSoup(0.1234567, 0.7654321, 0.3, 1.1), b = cubeSoup(3.3333333, 0.2, 0.1, 0.9);
    OwnedSoup out;
    runExactResolveIntersections(a.soup(), b.soup(), &out.soup);
    SoupMesh expected = a;
    const auto offset = std::uint32_t(a.coords.size() / 3);
    expected.coords.insert(expected.coords.end(), b.coords.begin(), b.coords.end());
    for (const std::uint32_t i : b.indices)
        expected.indices.push_back(i + offset);
    EXPECT_TRUE(sameBytes(expected, copyOf(out.soup)));
}

// Each triangle as its corners' coordinates, starting at the smallest
// corner so that the orientation stays, sorted.
std::vector<std::array<double, 9>> orientedTriangles(const ExactMesh& mesh)
{
    std::vector<std::array<double, 9>> out;
    for (const auto& t : mesh.triangleArray) {
        std::array<std::array<double, 3>, 3> c;
        const std::uint32_t idx[3] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k)
            c[k] = {mesh.vertexArray[idx[k]].x, mesh.vertexArray[idx[k]].y, mesh.vertexArray[idx[k]].z};
        const int first = int(std::min_element(c.begin(), c.end()) - c.begin());
        std::array<double, 9> row;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                row[std::size_t(3 * k + j)] = c[std::size_t((first + k) % 3)][std::size_t(j)];
        out.push_back(row);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A second attempt over unmoved positions takes its pairs from the first
// search alone; it must find the same cuts, and the surface must come out
// the same as from a problem that searched once.
TEST(ExactEngine, ASearchOverUnmovedPositionsFindsTheSameCuts)
{
    // Jittered, so that the first attempt meets no degenerate pair.
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> jitter(-1e-3, 1e-3);
    SoupMesh a = sphereSoup(2.0, 30, 60), b = torusSoup(2.0, 0.7, 40, 24);
    b.rotate(1, 2, 3, 0.4);
    b.translate(0.9, 0.2, 0.1);
    for (SoupMesh* m : {&a, &b})
        for (double& c : m->coords)
            c += jitter(rng);
    ExactMesh once, twice, second;
    loadExactTriangleSoup(a.soup(), once);
    loadExactTriangleSoup(b.soup(), second);
    for (auto& t : second.triangleArray)
        t.data.boolLabel = 1;
    once.appendDisjoint(second);
    twice = once;
    std::lock_guard<std::mutex> lock(exactEngineMutex());
    IsctProblem first(once);
    ASSERT_TRUE(first.tryFindIntersections());
    IsctProblem repeated(twice);
    ASSERT_TRUE(repeated.tryFindIntersections());
    repeated.resetAttempt();
    ASSERT_TRUE(repeated.tryFindIntersections());
    EXPECT_GT(first.problemCount(), 100u);
    EXPECT_EQ(repeated.problemCount(), first.problemCount());
    first.splitAllIntersectionsAndCommit();
    repeated.splitAllIntersectionsAndCommit();
    // Pools reused by the second attempt hand out items in another order,
    // so the cut points may be numbered apart: compare the surfaces.
    EXPECT_EQ(orientedTriangles(once), orientedTriangles(twice));
}

struct HandCut
{
    const char* name;
    SoupMesh a;
    SoupMesh b;
    std::size_t triangles;
    std::size_t vertices;
};

void PrintTo(const HandCut& c, std::ostream* os) { *os << c.name; }

class HandCutTest : public ::testing::TestWithParam<HandCut>
{
};

// Resolving keeps every piece: counts of pieces and vertices, the pieces'
// orientation, and the old vertices first and unmoved (all on the grid).
TEST_P(HandCutTest, PiecesKeepTheirParentsOrientationAndTheOldVertices)
{
    const HandCut& c = GetParam();
    OwnedSoup out;
    ::testing::internal::CaptureStderr();  // an empty second operand is reported
    runExactResolveIntersections(c.a.soup(), c.b.soup(), &out.soup);
    ::testing::internal::GetCapturedStderr();
    const SoupMesh r = copyOf(out.soup);
    EXPECT_EQ(r.indices.size() / 3, c.triangles);
    ASSERT_EQ(r.coords.size() / 3, c.vertices);
    std::vector<double> old = c.a.coords;
    old.insert(old.end(), c.b.coords.begin(), c.b.coords.end());
    EXPECT_TRUE(std::equal(old.begin(), old.end(), r.coords.begin()));
    // Every piece faces the way its parent does: the summed area vectors
    // equal the parents' (a flipped piece would break the sum).
    auto areaVector = [](const SoupMesh& m) {
        std::vector<double> sum(3, 0.0);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const double* p = &m.coords[3 * std::size_t(m.indices[t])];
            const double* q = &m.coords[3 * std::size_t(m.indices[t + 1])];
            const double* s = &m.coords[3 * std::size_t(m.indices[t + 2])];
            const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            const double v[3] = {s[0] - p[0], s[1] - p[1], s[2] - p[2]};
            sum[0] += u[1] * v[2] - u[2] * v[1];
            sum[1] += u[2] * v[0] - u[0] * v[2];
            sum[2] += u[0] * v[1] - u[1] * v[0];
        }
        return sum;
    };
    const std::vector<double> got = areaVector(r), a = areaVector(c.a), b = areaVector(c.b);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[std::size_t(k)], a[std::size_t(k)] + b[std::size_t(k)], 1e-12) << k;
}

SoupMesh triangleSoup(std::vector<double> coords) { return SoupMesh{{0, 1, 2}, std::move(coords)}; }

INSTANTIATE_TEST_SUITE_P(
    Resolve, HandCutTest,
    ::testing::Values(
        // Two triangles of one mesh share a corner and cross: one cut
        // segment in each from the pierce point to that corner.
        HandCut{"CrossingWithASharedCorner", SoupMesh{{0, 1, 2, 0, 3, 4}, {0, 0, 0, 2, 0, 0, 0, 2, 0, 0.5, 0.5, -1, 0.5, 0.5, 1}},
                SoupMesh{}, 5, 6},
        // A segment from side to side: three pieces and two pieces.
        HandCut{"CutFromSideToSide", triangleSoup({0, 0, 0, 4, 0, 0, 0, 4, 0}),
                triangleSoup({1, -1, -1, 1, 5, -1, 1, 0.5, 3}), 8, 8},
        HandCut{"NoTouch", triangleSoup({0, 0, 0, 4, 0, 0, 0, 4, 0}), triangleSoup({0, 0, 1, 4, 0, 1, 0, 4, 1}), 2, 6}),
    [](const ::testing::TestParamInfo<HandCut>& info) { return std::string(info.param.name); });

struct RuleCase
{
    const char* name;
    BoolProblem::Rule rule;
    BoolProblem::TriCode verdict[4];
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RuleTest : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(RuleTest, VerdictPerLabel)
{
    for (std::uint8_t label = 0; label < 4; ++label)
        EXPECT_EQ(GetParam().rule(label), GetParam().verdict[label]) << int(label);
}

using TC = BoolProblem::TriCode;
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleTest,
    ::testing::Values(RuleCase{"Union", &BoolProblem::unionRule, {TC::Keep, TC::Keep, TC::Delete, TC::Delete}},
                      RuleCase{"Difference", &BoolProblem::differenceRule, {TC::Keep, TC::Delete, TC::Delete, TC::Flip}},
                      RuleCase{"Intersection", &BoolProblem::intersectionRule, {TC::Delete, TC::Delete, TC::Keep, TC::Keep}},
                      RuleCase{"SymmetricDifference", &BoolProblem::symmetricDifferenceRule,
                               {TC::Keep, TC::Keep, TC::Flip, TC::Flip}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

}  // namespace
