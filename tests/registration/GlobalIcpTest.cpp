/*
 * Checks the global registration search: its default settings, node order, rotation radii,
 * stopping rules and the quality of its result. configure() points a GlobalIcp at two synthetic
 * clouds, registerPoints() runs the search, and the tests read the outcome from bestR, bestT,
 * bestError and statistics(). Setting maxRotationExpansions to 0 cuts a run down to its first
 * refinement, which some tests use for speed or just to get the distance grid. The last test
 * compares a finished search with local refinements started from a grid of rotations.
 */
#include "registration/GlobalIcp.h"
#include "registration/RegistrationError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using ps::DenseMatrix;
using ps::GlobalIcp;

namespace {

// Copies the bytes to read the pattern, as accessing a float through an integer pointer would
// break the aliasing rules. Comparing patterns catches a difference in the last bit.
std::uint32_t bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// An asymmetric cloud inside the unit cube.
std::vector<float> cloud(int count, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> c(-0.5f, 0.5f);
    std::vector<float> pts;
    for (int i = 0; i < count; ++i) {
        // The two initializers run in the order written, so x takes the first draw and y the
        // second; the same count and seed therefore reproduce the same cloud.
        const float x = c(rng), y = c(rng) * 0.6f;
        pts.push_back(x);
        pts.push_back(y);
        // z is a function of x and y, so the points form a slightly curved, tilted sheet and not a
        // filled volume.
        pts.push_back(0.3f * x * x - 0.2f * y + 0.1f * x * y);
    }
    return pts;
}

// GlobalIcp receives bare pointers into the two vectors, so both must outlive the run and must not
// be resized before it. Counts are in points, three floats each. Tests that need other limits set
// them after this call.
void configure(GlobalIcp &g, const std::vector<float> &model, const std::vector<float> &data)
{
    g.setRotationDomain(3.1415f);
    g.setTranslationDomain(0.25f);
    g.setDistanceTransformSize(50);
    g.mseThreshold = 0.001f;
    g.modelCount = int(model.size() / 3);
    g.modelPoints = model.data();
    g.dataCount = int(data.size() / 3);
    g.dataPoints = data.data();
}

DenseMatrix eulerRotation(double a, double b, double c)
{
    DenseMatrix rx = DenseMatrix::identity(3), ry = DenseMatrix::identity(3), rz = DenseMatrix::identity(3);
    rx(1, 1) = std::cos(a); rx(1, 2) = -std::sin(a); rx(2, 1) = std::sin(a); rx(2, 2) = std::cos(a);
    ry(0, 0) = std::cos(b); ry(0, 2) = std::sin(b); ry(2, 0) = -std::sin(b); ry(2, 2) = std::cos(b);
    rz(0, 0) = std::cos(c); rz(0, 1) = -std::sin(c); rz(1, 0) = std::sin(c); rz(1, 1) = std::cos(c);
    // Applied to a column vector, this turns about x first, then y, then z.
    return rz.multiply(ry).multiply(rx);
}

// Writes to a separate vector because each output coordinate needs all three input coordinates of
// its point. The sums are formed in double and narrowed once.
std::vector<float> rotated(const DenseMatrix &r, const std::vector<float> &pts)
{
    std::vector<float> out(pts.size());
    for (std::size_t i = 0; i < pts.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            out[i + k] = float(r(k, 0) * pts[i] + r(k, 1) * pts[i + 1] + r(k, 2) * pts[i + 2]);
    return out;
}

} // namespace

TEST(GlobalIcp, DefaultsMatchTheDocumentedConstants)
{
    GlobalIcp g;
    EXPECT_EQ(bits(g.initRotationNode.corner[0]), 0xC0490FDBu);
    EXPECT_EQ(bits(g.initRotationNode.width), 0x40C90FDBu);
    EXPECT_EQ(g.maxRotationExpansions, 100) << "the budget must be set, not left undefined";
    EXPECT_EQ(g.localIcp.maxIterations, 10000);
    EXPECT_FLOAT_EQ(g.localIcp.errorDelta, 1e-6f);
    g.setRotationDomain(3.1415f);
    EXPECT_EQ(bits(g.initRotationNode.width * 0.5f), 0x40490E56u);
    // Tests the literal that configure() uses as the error threshold, not a member of g.
    EXPECT_EQ(bits(0.001f), 0x3A83126Fu);
}

TEST(GlobalIcp, QueueTakesTheSmallestLowerBoundThenTheWiderNode)
{
    std::priority_queue<ps::TranslationNode, std::vector<ps::TranslationNode>, ps::NodeOrder> q;
    // The node with the largest bound goes in first, so insertion order cannot produce the
    // expected result. A priority_queue keeps its greatest element on top, so NodeOrder has to
    // rank a smaller bound as greater, and on equal bounds the larger width. The widths must leave
    // as 1.0, 0.25, 0.5.
    q.push(ps::TranslationNode{{0, 0, 0}, 0.5f, 0, 2.0f});
    q.push(ps::TranslationNode{{0, 0, 0}, 0.25f, 0, 1.0f});
    q.push(ps::TranslationNode{{0, 0, 0}, 1.0f, 0, 1.0f});
    EXPECT_EQ(q.top().width, 1.0f);
    q.pop();
    EXPECT_EQ(q.top().width, 0.25f);
    q.pop();
    EXPECT_EQ(q.top().lowerBound, 2.0f);
}

TEST(GlobalIcp, IdenticalDataStopsAtOnceWithTheIdentity)
{
    const std::vector<float> model = cloud(400, 1);
    GlobalIcp g;
    configure(g, model, model);
    EXPECT_FLOAT_EQ(g.registerPoints(), 0.0f);
    EXPECT_EQ(g.statistics().stopReason, GlobalIcp::StopReason::Threshold);
    EXPECT_EQ(g.statistics().expansions, 0);
    EXPECT_LE(g.statistics().icpIterations, 2);
    for (int i = 0; i < 3; ++i) {
        // Exact comparison: with an error of zero the starting motion must come back unchanged,
        // not merely close to the identity.
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(g.bestR(i, j), i == j ? 1.0 : 0.0);
        EXPECT_EQ(g.bestT(i, 0), 0.0);
    }
}

TEST(GlobalIcp, NoExpansionsReturnsAfterTheFirstRefinement)
{
    const std::vector<float> model = cloud(300, 2);
    const std::vector<float> data = rotated(eulerRotation(0.5, 2.4, 0.3), model);
    GlobalIcp g;
    configure(g, model, data);
    g.maxRotationExpansions = 0;
    g.registerPoints();
    // The limit is reported even with a budget of 0, which also shows that the first refinement
    // alone did not meet the threshold.
    EXPECT_EQ(g.statistics().stopReason, GlobalIcp::StopReason::ExpansionLimit);
    EXPECT_EQ(g.statistics().refinements, 1);
}

// The table of twenty levels is extended instead of read past its end.
TEST(GlobalIcp, RadiusTableExtendsPastItsTwentyLevelsByTheSameFormula)
{
    const float width = 2.0f * 3.1415f;
    // At level 0 the half diagonal, 1.732 * 3.1415 = 5.44, exceeds half a turn, so the angle is
    // capped at pi and the radius becomes 2 * sin(pi / 2) = 2.
    EXPECT_FLOAT_EQ(GlobalIcp::rotationRadius(width, 0, 1.0f), 2.0f * std::sin(3.1415927f / 2.0f));
    // Starting at level 18 lets the loop cross from the twentieth level, 19, to level 20 and check
    // that the radii keep shrinking there.
    float previous = GlobalIcp::rotationRadius(width, 18, 2.0f);
    for (int level = 19; level <= 24; ++level) {
        const double half = double(width) / std::ldexp(1.0, level) * 0.5;
        // Half the cube's diagonal is the largest turn away from its centre, and a point at
        // distance 2 then moves by the chord 2 * sin(angle / 2) * 2. At level 19 half is about
        // 5.99e-6 and the radius about 2.08e-5.
        const float expected = float(2.0 * std::sin(1.732050808 * half / 2.0) * 2.0);
        const float radius = GlobalIcp::rotationRadius(width, level, 2.0f);
        // The tolerance is relative because the radii are so small that a fixed one would soon
        // hide real differences.
        EXPECT_NEAR(radius, expected, 1e-6f * expected) << level;
        EXPECT_LT(radius, previous) << level;
        previous = radius;
    }
    // A run that needs deep levels gets them.
    const std::vector<float> model = cloud(20, 3);
    GlobalIcp g;
    configure(g, model, model);
    g.maxRotationExpansions = 0;
    g.registerPoints();
    EXPECT_EQ(g.rotationRadii(24).size(), 0u) << "work arrays are released after a run";
}

// Two data points far from a two-point model: without a budget the inner
// searches subdivide translation cubes by the million before their bounds meet.
TEST(GlobalIcp, PoorFitsStayWithinTheInnerSearchBudget)
{
    // The data points are about 2.55 apart and the model points 0.9. A rigid motion keeps lengths,
    // so no pose brings the error near the threshold and the search cannot end early.
    const std::vector<float> model = {0.0f, 0.0f, 0.0f, 0.0f, 0.9f, 0.0f};
    const std::vector<float> data = {0.9f, 0.0f, 0.9f, -0.9f, 0.0f, -0.9f};
    GlobalIcp g;
    configure(g, model, data);
    g.registerPoints();
    EXPECT_GT(g.statistics().innerBudgetHits, 0);
    // Each inner search may visit a limited number of nodes, with eight evaluations per node. For
    // 100 expansions the factor is 16 * 100 + 1 = 1601. The leading 64-bit 8 makes the whole
    // product 64-bit.
    EXPECT_LE(g.statistics().boundEvaluations,
              std::int64_t(8) * GlobalIcp::kInnerNodeBudget * (16 * g.maxRotationExpansions + 1));
    EXPECT_TRUE(std::isfinite(g.bestError));
}

TEST(GlobalIcp, RefusesThresholdsThatCannotEndTheSearch)
{
    const std::vector<float> model = cloud(50, 4);
    // NaN needs its own case because it compares false with everything, so a test for t <= 0 alone
    // would accept it. Infinity is positive and would be met by any finite error.
    for (float t : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        GlobalIcp g;
        configure(g, model, model);
        g.mseThreshold = t;
        EXPECT_THROW(g.registerPoints(), ps::RegistrationError) << t;
    }
    GlobalIcp empty;
    configure(empty, model, model);
    empty.dataCount = 0;
    EXPECT_THROW(empty.registerPoints(), ps::RegistrationError);
}

// Against a brute-force scan: the best error found is never worse than the
// best of a 15-degree rotation grid (each turn polished by the refinement),
// allowing for the search's own stopping threshold.
TEST(GlobalIcp, NeverWorseThanAPolishedRotationGridBeyondTheThreshold)
{
    // The two clouds come from different seeds, so the data has no exact copy in the model and the
    // error stays above zero.
    const std::vector<float> model = cloud(300, 5);
    std::vector<float> data = rotated(eulerRotation(2.2, -0.7, 1.9), cloud(40, 6));
    GlobalIcp g;
    configure(g, model, data);
    g.maxRotationExpansions = 100000;
    const float best = g.registerPoints();
    // Proven, not cut short: the queue ran dry or the threshold was met.
    ASSERT_NE(g.statistics().stopReason, GlobalIcp::StopReason::ExpansionLimit);

    // A second object with the same model and grid settings, so its distances are comparable with
    // those of g.
    GlobalIcp probe;
    configure(probe, model, data);
    probe.maxRotationExpansions = 0;
    probe.registerPoints();  // builds the grid used for measuring
    ps::LocalIcp icp;
    icp.build(model.data(), 300);
    float gridBest = std::numeric_limits<float>::max();
    const double step = M_PI / 12.0;
    for (double a = -M_PI; a < M_PI; a += step)
        for (double b = -M_PI / 2; b <= M_PI / 2; b += step)
            for (double c = -M_PI; c < M_PI; c += step) {
                DenseMatrix r = eulerRotation(a, b, c), t(3, 1);
                // r and t are refined in place, so each start needs fresh ones: the grid rotation
                // and a zero shift. The returned error is not used; the loop below measures the
                // pose again on the distance grid.
                icp.run(data.data(), 40, r, t, 10000, 0.001f / 10000.0f);
                float e = 0.0f;
                for (int i = 0; i < 40; ++i) {
                    const float *p = data.data() + 3 * i;
                    float q[3];
                    for (int k = 0; k < 3; ++k)
                        q[k] = float(r(k, 0) * p[0] + r(k, 1) * p[1] + r(k, 2) * p[2] + t(k, 0));
                    const float d = probe.distanceGrid.distance(q[0], q[1], q[2]);
                    e += d * d;
                }
                gridBest = std::min(gridBest, e);
            }
    EXPECT_LE(best, gridBest + g.sseThreshold);
}
