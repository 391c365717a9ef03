/*
 * Checks the convex outline a model covers on the platform, from the hull of loose points to the
 * gap between two outlines and the outline of a placed model. Nearly all shapes here are built
 * through hullOf, so a fault in the hull also shows up in the distance cases. The last test takes
 * the outline from a scene model instead and compares it with values worked out by hand.
 */
#include "instances/OrvoFootprint.h"

#include "InstancesTestHelpers.h"
#include "common/CaseNames.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QQuaternion>

#include <cmath>
#include <random>

namespace {

OrvoFootprint square(float x0, float y0, float side)
{
    return OrvoFootprint::hullOf({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
}

TEST(OrvoFootprint, HullKeepsOnlyTheOuterCornersCounterClockwise)
{
    // A 10 mm square with points inside, on its sides and repeated, in any order.
    std::vector<QVector2D> points{{5, 5}, {10, 10}, {0, 0}, {5, 0}, {10, 0}, {0, 10}, {2, 7}, {10, 5}, {0, 0}};
    std::mt19937 random(7u);
    std::uniform_real_distribution<float> inside(0.5f, 9.5f);
    for (int i = 0; i < 500; ++i)
        points.emplace_back(inside(random), inside(random));
    std::shuffle(points.begin(), points.end(), random);
    const OrvoFootprint hull = OrvoFootprint::hullOf(points);
    // The vectors are compared element by element, so the starting corner (0, 0) is fixed as well
    // as the direction.
    const std::vector<QVector2D> expected{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(hull.corners(), expected);
    EXPECT_EQ(hull.centre(), QVector2D(5, 5));

    EXPECT_TRUE(OrvoFootprint::hullOf({}).isEmpty());
    // A point with one coordinate that is not finite is dropped whole, here leaving no points at
    // all.
    EXPECT_TRUE(OrvoFootprint::hullOf({{NAN, 1}, {INFINITY, 2}}).isEmpty());
    EXPECT_EQ(OrvoFootprint::hullOf({{1, 1}, {1, 1}}).corners().size(), 1u);
    // Collinear points make a segment of its two ends.
    const std::vector<QVector2D> ends{{0, 0}, {3, 3}};
    EXPECT_EQ(OrvoFootprint::hullOf({{2, 2}, {0, 0}, {3, 3}, {1, 1}}).corners(), ends);
}

struct DistanceCase
{
    const char* name;
    OrvoFootprint a;
    OrvoFootprint b;
    float expected;
};

void PrintTo(const DistanceCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FootprintDistance : public ::testing::TestWithParam<DistanceCase>
{
};

TEST_P(FootprintDistance, IsTheShortestGapBetweenTheOutlines)
{
    const DistanceCase& c = GetParam();
    EXPECT_NEAR(OrvoFootprint::distance(c.a, c.b), c.expected, 1e-4f);
    // Distance must not depend on the order of its arguments.
    EXPECT_NEAR(OrvoFootprint::distance(c.b, c.a), c.expected, 1e-4f);
}

// Outlines count as filled areas: the small square inside the large one is 2 mm from its nearest
// side, yet the distance is 0. Across the diagonal, the long sides lie on x + y = 10 and x + y =
// 14, so the gap is 4 / sqrt(2) = 2.83, although the boxes around the triangles overlap.
INSTANTIATE_TEST_SUITE_P(
    Outlines, FootprintDistance,
    ::testing::Values(
        DistanceCase{"side by side", square(0, 0, 10), square(14, 0, 10), 4.0f},
        DistanceCase{"corner to corner", square(0, 0, 10), square(13, 14, 10), 5.0f},
        DistanceCase{"touching", square(0, 0, 10), square(10, 3, 10), 0.0f},
        DistanceCase{"overlapping", square(0, 0, 10), square(5, 5, 10), 0.0f},
        DistanceCase{"one inside the other", square(0, 0, 10), square(2, 2, 3), 0.0f},
        DistanceCase{"across a diagonal", OrvoFootprint::hullOf({{0, 0}, {10, 0}, {0, 10}}),
                     OrvoFootprint::hullOf({{10, 10}, {4, 10}, {10, 4}}), 2.0f * std::sqrt(2.0f)},
        DistanceCase{"a point and a square", OrvoFootprint::hullOf({{-3, 5}}), square(0, 0, 10), 3.0f},
        DistanceCase{"two segments", OrvoFootprint::hullOf({{0, 0}, {0, 10}}),
                     OrvoFootprint::hullOf({{4, 12}, {4, 20}}), std::sqrt(16.0f + 4.0f)}),
    CaseNames::byName);

// The outline of a model is that of its mesh under the whole transform: a
// cube turned by 45 degrees covers a diamond, not the box around it.
TEST(OrvoFootprint, OfAModelFollowsItsTurnAndPosition)
{
    const auto model = InstancesTest::makeModel(QVector3D(20, 20, 10), QVector3D(30, -5, 5));
    model->setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 45));
    const OrvoFootprint footprint = OrvoFootprint::ofNode(*model);
    // Half the diagonal of the 20 mm square, about 14.14, which is how far the turned corners
    // reach from the centre along each axis.
    const float r = 10.0f * std::sqrt(2.0f);
    ASSERT_EQ(footprint.corners().size(), 4u);
    EXPECT_NEAR(footprint.xMin(), 30 - r, 1e-4f);
    EXPECT_NEAR(footprint.xMax(), 30 + r, 1e-4f);
    EXPECT_NEAR(footprint.yMin(), -5 - r, 1e-4f);
    // The box's corner (30 + r, -5 + r) lies outside the diamond.
    EXPECT_GT(footprint.distanceTo(QVector2D(30 + r - 1, -5 + r - 1)), 5.0f);
    // A point inside the outline yields exactly zero, not a negative depth.
    EXPECT_EQ(footprint.distanceTo(QVector2D(30, -5)), 0.0f);
}

}  // namespace
