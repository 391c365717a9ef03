// Pointer projectors and the ray helpers they share with picking.
#include "common/CaseNames.h"

#include "scene/OrvoCylinderProjector.h"
#include "scene/OrvoPlaneProjector.h"
#include "scene/OrvoProjectorGeometry.h"
#include "scene/OrvoSpherePlaneProjector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Ordinary comparisons with NaN are false, so a guard of the form "refuse if below a limit" would
// let it through.
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();

// A window matrix whose pixel (x, y) unprojects to the ray from
// start + x * across + y * up along direction (depth 0 to 1).
QMatrix4x4 windowFor(const QVector3D& start, const QVector3D& direction, const QVector3D& across = QVector3D(1, 0, 0),
                     const QVector3D& up = QVector3D(0, 1, 0))
{
    // The matrix is built from pixel to scene and then inverted, because the projectors take the
    // scene-to-window matrix and invert it themselves. The three directions must be linearly
    // independent: for a singular matrix Qt's inverted() returns the identity. A view along x
    // therefore has to pass another across vector.
    QMatrix4x4 toScene;
    toScene.setColumn(0, QVector4D(across, 0));
    toScene.setColumn(1, QVector4D(up, 0));
    toScene.setColumn(2, QVector4D(direction, 0));
    toScene.setColumn(3, QVector4D(start, 1));
    return toScene.inverted();
}

// Direction tilted from straight down (-z) toward +x by the angle, 64 long.
QVector3D tilted(float degrees)
{
    // An angle of 0 gives (0, 0, -64); 90 degrees would point along +x.
    const float a = degrees * float(M_PI) / 180.0f;
    return 64.0f * QVector3D(std::sin(a), 0.0f, -std::cos(a));
}

void expectNear(const QVector3D& actual, const QVector3D& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

struct PlaneCase
{
    const char* name;
    // The normal in x, y, z and the offset in w: points p with n . p + w = 0 lie on the plane.
    QVector4D plane;
    QVector3D direction;
    bool projects;
};

void PrintTo(const PlaneCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class PlaneProjection : public ::testing::TestWithParam<PlaneCase>
{
};

// The threshold is on |n . D| with D the unnormalised ray: 64 long here, so
// a normal of 50 / 64 gives exactly 50.
const PlaneCase kPlaneCases[] = {
    {"looking down on the tray", QVector4D(0, 0, 1, 0), QVector3D(0, 0, -64), true},
    {"n dot D of exactly 50 is refused", QVector4D(0, 0, 50.0f / 64.0f, 0), QVector3D(0, 0, -64), false},
    {"n dot D of 50.001 is taken", QVector4D(0, 0, 50.001f / 64.0f, 0), QVector3D(0, 0, -64), true},
    {"plane facing away", QVector4D(0, 0, -1, 0), QVector3D(0, 0, -64), false},
    {"grazing ray", QVector4D(0, 0, 1, 0), QVector3D(64, 0, -0.5f), false},
};

TEST_P(PlaneProjection, TakesOnlyRaysMeetingTheFrontSide)
{
    const PlaneCase& c = GetParam();
    OrvoPlaneProjector projector;
    // Depth 0 of pixel (0, 0) is (3, 4, 20), above the tray, so the first case meets it at (3, 4,
    // 0).
    projector.setMatrix(windowFor(QVector3D(3, 4, 20), c.direction));
    projector.setPlane(c.plane);
    QVector3D out;
    // The sign of n . D matters as well as its size. A front-side hit has -64; the plane facing
    // away has +64 and is refused although its magnitude passes. The grazing ray has only -0.5.
    EXPECT_EQ(projector.project(0, 0, out), c.projects);
    if (c.projects) {
        EXPECT_NEAR(QVector3D::dotProduct(c.plane.toVector3D(), out) + c.plane.w(), 0.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlaneProjection, ::testing::ValuesIn(kPlaneCases), CaseNames::byName);

TEST(PlaneProjector, FromBelowTheTrayItFailsWithTheFootOfThePerpendicular)
{
    OrvoPlaneProjector projector;
    // The ray rises through the tray from behind, with n . D = +32. Its points are (t, 10, t -
    // 20), and the one nearest the scene origin has t = 10, hence (10, 10, -10). The point is
    // written even though project returns false.
    projector.setMatrix(windowFor(QVector3D(0, 10, -20), QVector3D(32, 0, 32)));
    projector.setPlane(QVector4D(0, 0, 1, 0));
    QVector3D out;
    EXPECT_FALSE(projector.project(0, 0, out));
    expectNear(out, QVector3D(10, 10, -10));
    QVector3D hit, closest;
    EXPECT_FALSE(projector.projectWithClosest(0, 0, hit, closest));
    expectNear(closest, QVector3D(10, 10, -10));
}

TEST(PlaneProjector, TheInverseIsMadeOncePerMatrix)
{
    OrvoPlaneProjector projector;
    projector.setMatrix(windowFor(QVector3D(0, 0, 20), QVector3D(0, 0, -64)));
    // The inverse is kept as a copy, so the later comparison is with the old value. An inverse
    // that outlived setMatrix would compare equal and fail the test.
    const QMatrix4x4 first = projector.inverseMatrix();
    projector.setMatrix(windowFor(QVector3D(5, 0, 20), QVector3D(0, 0, -64)));
    EXPECT_NE(projector.inverseMatrix(), first);
}

TEST(SphereProjection, ATangentRayGivesTheTouchingPointTwice)
{
    QVector3D first, second;
    // The ray passes at a distance of exactly one radius, so the quadratic has a double root.
    // These whole numbers keep its discriminant at exactly 0, without rounding to either side.
    ASSERT_TRUE(raySphereIntersection(QVector3D(0, 0, 0), 5.0f, QVector3D(-10, 5, 0), QVector3D(10, 5, 0), first,
                                      second));
    expectNear(first, QVector3D(0, 5, 0));
    expectNear(second, QVector3D(0, 5, 0));
}

TEST(SphereProjection, OnTheSphereTheNearSideBesideItThePlaneThroughTheCentre)
{
    OrvoSpherePlaneProjector projector;
    projector.setSphere(0, 0, 0, 5);
    // Looking along +x: the pixel (0, 0) passes the centre, (0, 8) beside it.
    projector.setMatrix(windowFor(QVector3D(-20, 0, 0), QVector3D(64, 0, 0), QVector3D(0, 0, 1)));
    QVector3D out;
    EXPECT_TRUE(projector.project(0, 0, out));
    expectNear(out, QVector3D(-5, 0, 0));
    // Overwriting the earlier hit makes sure the next check sees a value written by the second
    // call.
    out = QVector3D(7, 7, 7);
    // The ray passes at y = 8, outside the radius of 5. The projector still succeeds and answers
    // on the plane x = 0 through the centre, so a drag does not stop at the sphere's outline.
    EXPECT_TRUE(projector.project(0, 8, out));
    expectNear(out, QVector3D(0, 8, 0));
}

TEST(SphereProjection, AZeroLengthRayMeetsNothing)
{
    // The outputs start with marked values, since a refused ray must leave them as they were.
    QVector3D first(1, 1, 1), second(2, 2, 2);
    EXPECT_FALSE(raySphereIntersection(QVector3D(), 5.0f, QVector3D(1, 0, 0), QVector3D(1, 0, 0), first, second));
    EXPECT_EQ(first, QVector3D(1, 1, 1));
    // A NaN radius makes the discriminant NaN, which is not below zero, so testing for a negative
    // one does not catch it.
    EXPECT_FALSE(raySphereIntersection(QVector3D(), kNotANumber, QVector3D(1, 0, 0), QVector3D(9, 0, 0), first, second));
    EXPECT_EQ(first, QVector3D(1, 1, 1));
}

struct CylinderCase
{
    const char* name;
    float tilt;  // degrees from the axis
    bool tangent;
};

void PrintTo(const CylinderCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class CylinderProjection : public ::testing::TestWithParam<CylinderCase>
{
};

// |axis x ray|^2 < 0.1 below asin(sqrt(0.1)) = 18.43 degrees.
const CylinderCase kCylinderCases[] = {
    {"straight down the axis", 0.0f, false},
    {"18 degrees off", 18.0f, false},
    {"19 degrees off", 19.0f, true},
    {"from the side", 80.0f, true},
};

TEST_P(CylinderProjection, ChoosesThePlaneByTheAngleToTheAxis)
{
    const CylinderCase& c = GetParam();
    OrvoCylinderProjector projector;
    projector.setCylinder(1, 2, 3, 10, 30);
    projector.setAxisMode(2);
    // Starting half a ray length back makes every ray pass through (1, 2, 60), above the centre,
    // whatever its tilt. Only the angle then decides the mode: the squared sine is 0.095 at 18
    // degrees and 0.106 at 19, on either side of 0.1.
    projector.setMatrix(windowFor(QVector3D(1, 2, 60) - tilted(c.tilt) * 0.5f, tilted(c.tilt)));
    QVector3D out;
    EXPECT_TRUE(projector.project(0, 0, out));
    EXPECT_EQ(projector.isTangentMode(), c.tangent);
    if (c.tangent) {
        // The plane along the axis on the far side: x = centre + radius.
        EXPECT_NEAR(out.x(), 11.0f, 1e-3f);
        // The two points mark the touching line: it starts level with the centre and runs one unit
        // along the axis.
        expectNear(projector.getTangentStart(), QVector3D(11, 2, 3));
        expectNear(projector.getTangentEnd(), QVector3D(11, 2, 4));
    } else {
        // Near the axis the plane used is the one through the centre across the axis, z = 3.
        EXPECT_NEAR(out.z(), 3.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CylinderProjection, ::testing::ValuesIn(kCylinderCases), CaseNames::byName);

TEST(CylinderProjector, AxisModesAndTurns)
{
    OrvoCylinderProjector projector;
    projector.setAxisMode(0);
    EXPECT_EQ(projector.getAxis(), QVector3D(1, 0, 0));
    // Mode 3 is tried after mode 0 has set a known axis, and mode 1 afterwards shows that the axis
    // can still be changed.
    projector.setAxisMode(3);
    EXPECT_EQ(projector.getAxis(), QVector3D(1, 0, 0)) << "mode 3 keeps the axis";
    projector.setAxisMode(1);
    EXPECT_EQ(projector.getAxis(), QVector3D(0, 1, 0));

    projector.setAxisMode(2);
    projector.setCylinder(0, 0, 0, 10, 30);
    projector.setMatrix(windowFor(QVector3D(0, 0, 60), QVector3D(0, 0, -64)));
    QVector3D out;
    // The call is made for the mode it leaves behind, not for its point: the turns below are
    // measured around the axis, which holds only outside tangent mode.
    projector.project(0, 0, out);
    ASSERT_FALSE(projector.isTangentMode());
    const QQuaternion same = projector.rotationBetween(QVector3D(5, 0, 0), QVector3D(5, 0, 0));
    EXPECT_TRUE(qFuzzyCompare(same, QQuaternion()));
    // A quarter turn about +z, which carries the x axis onto the y axis.
    const QQuaternion quarter = projector.rotationBetween(QVector3D(5, 0, 0), QVector3D(0, 5, 0));
    expectNear(quarter.rotatedVector(QVector3D(1, 0, 0)), QVector3D(0, 1, 0));
    // An arm of length zero is no turn, not a quaternion of NaNs.
    EXPECT_TRUE(qFuzzyCompare(projector.rotationBetween(QVector3D(0, 0, 0), QVector3D(5, 0, 0)), QQuaternion()));
}

TEST(CylinderProjector, TangentTravelOfOneRadiusTurnsTwentyDegrees)
{
    OrvoCylinderProjector projector;
    projector.setAxisMode(2);
    projector.setCylinder(0, 0, 0, 10, 30);
    projector.setMatrix(windowFor(QVector3D(-60, 0, 0), QVector3D(64, 0, 0), QVector3D(0, 0, 1)));
    QVector3D out;
    projector.project(0, 0, out);
    ASSERT_TRUE(projector.isTangentMode());
    // The travel is 10 along +y with a radius of 10, so the angle depends on the distance moved
    // and not on the angle between the two points, which would be 45 degrees.
    const QQuaternion turn = projector.rotationBetween(QVector3D(10, 0, 0), QVector3D(10, 10, 0));
    float angle = 0;
    QVector3D axis;
    turn.getAxisAndAngle(&axis, &angle);
    EXPECT_NEAR(angle, 20.0f, 1e-3f);
    // About -z the near side of the cylinder, at x = -10, moves toward +y together with the
    // pointer.
    EXPECT_NEAR(axis.z(), -1.0f, 1e-5f) << "a turn against the travel";
}

TEST(RayHelpers, SegmentAgainstPlane)
{
    QVector3D out(7, 7, 7);
    // The plane is z = 2 and the segment ends at z = 1, so the hit is at parameter 2: the segment
    // is treated as an endless line.
    EXPECT_TRUE(segmentPlaneIntersection(QVector4D(0, 0, 1, -2), QVector3D(1, 1, 0), QVector3D(1, 1, 1), out));
    expectNear(out, QVector3D(1, 1, 2));  // beyond the segment's end
    out = QVector3D(7, 7, 7);
    // A change of 0.0009 along the normal already counts as parallel; the hit would lie more than
    // 2000 segment lengths away.
    EXPECT_FALSE(segmentPlaneIntersection(QVector4D(0, 0, 1, -2), QVector3D(0, 0, 0), QVector3D(5, 0, 0.0009f), out));
    EXPECT_EQ(out, QVector3D(7, 7, 7)) << "a parallel segment writes nothing";
    EXPECT_FALSE(segmentPlaneIntersection(QVector4D(0, 0, 1, kNotANumber), QVector3D(0, 0, 0), QVector3D(0, 0, 1), out));
    EXPECT_EQ(out, QVector3D(7, 7, 7));
}

TEST(RayHelpers, SegmentAgainstTriangleAndPointInTriangle)
{
    const QVector3D a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    QVector3D out;
    // The last argument asks for the hit to be inside the triangle. At (3, 3) the sum 6 is beyond
    // the slanted side x + y = 4, so the same ray fails with true and gives the plane's point with
    // false.
    EXPECT_TRUE(rayTriangleIntersection(a, b, c, QVector3D(1, 1, 5), QVector3D(1, 1, -5), out, true));
    expectNear(out, QVector3D(1, 1, 0));
    EXPECT_FALSE(rayTriangleIntersection(a, b, c, QVector3D(3, 3, 5), QVector3D(3, 3, -5), out, true));
    EXPECT_TRUE(rayTriangleIntersection(a, b, c, QVector3D(3, 3, 5), QVector3D(3, 3, -5), out, false));
    expectNear(out, QVector3D(3, 3, 0));
    EXPECT_TRUE(pointInTriangle(QVector3D(2, 2, 0), a, b, c)) << "the boundary counts";
    EXPECT_FALSE(pointInTriangle(QVector3D(2.01f, 2, 0), a, b, c));
    // A flat triangle has neither a plane nor an inside.
    out = QVector3D(7, 7, 7);
    // The third corner lies on the line through a and b, so the normal is zero. The tested point
    // is on that line and is refused all the same.
    EXPECT_FALSE(rayTriangleIntersection(a, b, QVector3D(8, 0, 0), QVector3D(1, 0, 5), QVector3D(1, 0, -5), out, false));
    EXPECT_FALSE(pointInTriangle(QVector3D(1, 0, 0), a, b, QVector3D(8, 0, 0)));
    EXPECT_EQ(out, QVector3D(7, 7, 7));
}

TEST(RayHelpers, PointOnALine)
{
    QVector3D out(7, 7, 7);
    // The foot at z = 5 lies beyond both given points, so they define an endless line. Points only
    // 0.0001 apart, as below, define none.
    EXPECT_TRUE(projectPointOnLine(QVector3D(0, 0, 0), QVector3D(0, 0, 2), QVector3D(3, 1, 5), out));
    expectNear(out, QVector3D(0, 0, 5));
    out = QVector3D(7, 7, 7);
    EXPECT_FALSE(projectPointOnLine(QVector3D(1, 1, 1), QVector3D(1, 1, 1.0001f), QVector3D(3, 1, 5), out));
    EXPECT_EQ(out, QVector3D(7, 7, 7));
}

struct ClampCase
{
    const char* name;
    // max comes before min here, in the order clampRectOffset takes them, so the table's first
    // pair is the upper corner.
    QVector2D max;
    QVector2D min;
    QVector2D offset;
    QVector2D expected;
};

void PrintTo(const ClampCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FootprintClamp : public ::testing::TestWithParam<ClampCase>
{
};

// Tray bounds: x from -50 to 50, y from -40 to 40.
const ClampCase kClampCases[] = {
    {"inside and staying inside", {10, 10}, {0, 0}, {5, -5}, {5, -5}},
    {"inside, stopped at the right and top walls", {10, 10}, {0, 0}, {60, 45}, {40, 30}},
    {"inside, stopped at the left and bottom walls", {10, 10}, {0, 0}, {-70, -55}, {-50, -40}},
    {"wholly beyond the right wall, left alone", {70, 10}, {60, 0}, {5, 5}, {5, 5}},
    {"wider than the tray: the minimum side wins", {60, 10}, {-60, 0}, {5, 0}, {10, 0}},
};

TEST_P(FootprintClamp, KeepsTheMovedFootprintOnTheTray)
{
    const ClampCase& c = GetParam();
    QVector2D offset = c.offset;
    // The bounds are given as max x, max y, min x, min y. The right wall allows 50 - 10 = 40. A
    // footprint from -60 to 60 cannot fit: the right wall asks for -10 and the left for +10, and
    // the left one wins. A footprint that starts beyond a wall keeps its offset.
    clampRectOffset(QVector4D(50, 40, -50, -40), c.max, c.min, offset);
    EXPECT_EQ(offset, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FootprintClamp, ::testing::ValuesIn(kClampCases), CaseNames::byName);

TEST(FootprintClampBounds, EmptyBoundsLeaveTheOffsetAlone)
{
    QVector2D offset(80, 80);
    // Here max x is -1 and min x is 1. The y range is valid and would stop the move at 30, yet y
    // is left alone as well.
    clampRectOffset(QVector4D(-1, 40, 1, -40), QVector2D(10, 10), QVector2D(0, 0), offset);
    EXPECT_EQ(offset, QVector2D(80, 80));
}

}  // namespace
