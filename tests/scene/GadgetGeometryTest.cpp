/*
 * Checks the CPU side of the scene gadgets: vertex lists, section offsets, picking colours,
 * projection results and texture settings, with no draw call made. Most tests set inputs through
 * chained setters, call rebuild or update, then compare the resulting points with values worked
 * out by hand. Setters alone do not move geometry where a rebuild exists, so the order of set,
 * rebuild and read matters. Parameterised suites cover wall lighting and mesh loading, and small
 * helpers build the trays, STL bytes and window matrix that several tests share.
 */
#include "scene/OrvoBillBoard.h"
#include "scene/OrvoBox.h"
#include "scene/OrvoDragPolygon.h"
#include "scene/OrvoDragRect.h"
#include "scene/OrvoNormalIndicator.h"
#include "scene/OrvoPickTrackBallVistor.h"
#include "scene/OrvoPlaneProjector.h"
#include "scene/OrvoPointIndicator.h"
#include "scene/OrvoSliceLayer.h"
#include "scene/OrvoTrackBall.h"
#include "scene/OrvoViewTrayIndicator.h"
#include "scene/OrvoWorldViewTray.h"
#include "scene/Texture2D.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>

namespace {

using Tray = OrvoWorldViewTray;

// Sets everything the tray geometry depends on and then rebuilds, since the setters leave the
// vertices as they were. The defaults are the margins and spacing that the expected counts below
// are based on.
void setTray(Tray& tray, const QVector3D& size, float mx = 6, float my = 10, float spacing = 10)
{
    tray.setSize(size).setMarginX(mx).setMarginY(my).setGridSpacing(spacing);
    tray.rebuild();
}

// Counts grid lines from the section offsets: two points make a line, and the four outline edges
// are taken off. For the 192 x 120 tray the section runs from 16 to 72, so 56 / 2 - 4 = 24.
int gridLines(const Tray& tray)
{
    // Floor lines hold the 4 outline edges before the grid.
    return (tray.sectionStart(Tray::BorderStart) - tray.sectionStart(Tray::FloorLinesStart)) / 2 - 4;
}

// Needs a non-empty list, because the iterator min_element returns is dereferenced at once; on an
// empty list that would be the end iterator.
float minZ(const QList<QVector3D>& points)
{
    return std::min_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.z() < b.z(); })->z();
}

float maxZ(const QList<QVector3D>& points)
{
    return std::max_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.z() < b.z(); })->z();
}

}  // namespace

// The 24 grid lines come from stepping 10 outwards from each centre line and stopping short of the
// border. Across 192 with margin 6 the steps 106 to 176 fit below 186, giving 8 a side; across 120
// with margin 10 the steps 70 to 100 fit below 110, giving 4 a side. That is 16 + 8.
TEST(WorldViewTray, PrinterTrayHoldsItsLinesInSections)
{
    Tray tray;
    setTray(tray, QVector3D(192, 120, 200));
    EXPECT_EQ(tray.getVertices().size(), 116);
    EXPECT_EQ(gridLines(tray), 24);
    EXPECT_EQ(tray.sectionStart(Tray::FloorLinesStart), 16);
    EXPECT_EQ(tray.sectionStart(Tray::CentreFrameStart) - tray.sectionStart(Tray::BorderStart), 12);
    EXPECT_EQ(tray.sectionStart(Tray::TopEnd), 116);
    // No grid line lies on the border or on a centre line.
    for (int i = 24; i < tray.sectionStart(Tray::BorderStart); ++i) {
        // Grid points start at 24, after 16 earlier points and the 8 of the outline. Lines begin
        // at even indices, so i ^ 1 gives the other end of the same line, and equal x at both ends
        // means the line is vertical.
        const QVector3D p = tray.getVertices()[i];
        const bool vertical = p.x() == tray.getVertices()[i ^ 1].x();
        // The coordinate that stays constant along the line is the one that tells how far it lies
        // from the centre.
        const float c = vertical ? p.x() : p.y();
        const float border = vertical ? 96 - 6 : 60 - 10;
        EXPECT_LT(std::abs(c), border) << "point " << i;
        EXPECT_NE(c, 0.0f) << "point " << i;
    }
    // Centred on the origin with the floor at z = 0.
    const int floor = tray.sectionStart(Tray::FloorStart);
    EXPECT_EQ(tray.getVertices()[floor], QVector3D(-96, -60, 0));
    // Two points after the first floor corner comes the opposite one, so these two checks pin the
    // whole extent of the floor.
    EXPECT_EQ(tray.getVertices()[floor + 2], QVector3D(96, 60, 0));
}

TEST(WorldViewTray, LargeMarginsLeaveOutTheGridOnThatSide)
{
    Tray tray;
    // Only the x margin is large. Horizontal lines still fit at 60, 70 and 80, below 100 - 10 =
    // 90, and are mirrored on the other side, which gives the 6 expected below.
    setTray(tray, QVector3D(100, 100, 100), 45, 10, 10);
    // 100/2 + 10 = 60 is past 100 - 45: no vertical lines at all, horizontal ones remain.
    int vertical = 0;
    const auto& v = tray.getVertices();
    // Steps by whole lines and adds one for each whose two ends share the same x.
    for (int i = 24; i < tray.sectionStart(Tray::BorderStart); i += 2)
        vertical += v[i].x() == v[i + 1].x();
    EXPECT_EQ(vertical, 0);
    EXPECT_EQ(gridLines(tray), 6);
    EXPECT_EQ(tray.sectionStart(Tray::CentreFrameStart) - tray.sectionStart(Tray::BorderStart), 12);
}

TEST(WorldViewTray, NonPositiveDimensionKeepsTheOldGeometry)
{
    Tray tray;
    setTray(tray, QVector3D(192, 120, 200));
    const auto before = tray.getVertices();
    // One bad component is enough to make the rebuild keep the previous vertices, whether it is
    // zero or negative.
    for (const QVector3D& size : {QVector3D(0, 120, 200), QVector3D(192, -1, 200), QVector3D(192, 120, 0)}) {
        setTray(tray, size);
        EXPECT_EQ(tray.getVertices(), before);
    }
    // A spacing of zero is turned down in the same way even though the size is valid; stepping by
    // zero would never reach the border.
    setTray(tray, QVector3D(192, 120, 200), 6, 10, 0);
    EXPECT_EQ(tray.getVertices(), before);
    // No rebuild follows here on purpose: the vertices must still be those of the last successful
    // one.
    tray.setSize(QVector3D(50, 50, 50));
    EXPECT_EQ(tray.getVertices(), before) << "a new size shows only after rebuild";
}

struct WallCase
{
    const char* name;
    OrvoBoundingBox bound;
    // Walls expected to light up; a wall that is not listed must stay dark, as the test goes
    // through all of them.
    QList<int> lit;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of WallCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const WallCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrayWalls : public ::testing::TestWithParam<WallCase>
{
};

TEST_P(TrayWalls, LightOnlyTheSidesTheBoundCrosses)
{
    // The tray is built before the bound is set, so the bound is compared with walls at x = ±96, y
    // = ±60 and a top at z = 200.
    Tray tray;
    setTray(tray, QVector3D(192, 120, 200));
    tray.setSceneBound(GetParam().bound);
    for (int wall = 0; wall < Tray::WallCount; ++wall)
        EXPECT_EQ(tray.isWallLit(Tray::Wall(wall)), GetParam().lit.contains(wall)) << "wall " << wall;
}

// Crossing is strict: a bound that ends at 96 only touches the wall and leaves it dark, while
// 96.01 lights it. There is no wall for the floor, so going below z = 0 lights nothing, and
// neither does an empty bound. The case names become test name suffixes, which GoogleTest limits
// to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bounds, TrayWalls,
    ::testing::Values(WallCase{"Inside", OrvoBoundingBox(-10, -10, 0, 10, 10, 10), {}},
                      WallCase{"TouchesPlusX", OrvoBoundingBox(80, -10, 0, 96, 10, 10), {}},
                      WallCase{"BeyondPlusX", OrvoBoundingBox(80, -10, 0, 96.01f, 10, 10), {Tray::PosXWall}},
                      WallCase{"BeyondMinusX", OrvoBoundingBox(-97, -10, 0, 0, 10, 10), {Tray::NegXWall}},
                      WallCase{"BeyondBothY", OrvoBoundingBox(0, -61, 0, 1, 61, 1), {Tray::NegYWall, Tray::PosYWall}},
                      WallCase{"AboveTop", OrvoBoundingBox(0, 0, 0, 1, 1, 201), {Tray::TopWall}},
                      WallCase{"BelowFloor", OrvoBoundingBox(0, 0, -50, 1, 1, -10), {}},
                      WallCase{"Empty", OrvoBoundingBox(), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldViewTray, RebuildReLightsWallsForTheNewSize)
{
    Tray tray;
    setTray(tray, QVector3D(192, 120, 200));
    // The bound is given once and reaches x = ±60. That is inside ±96 for the 192 wide tray but
    // outside ±50 for the 100 wide one, so rebuild must compare the stored bound again without
    // another setSceneBound.
    tray.setSceneBound(OrvoBoundingBox(-60, -10, 0, 60, 10, 10));
    EXPECT_FALSE(tray.isWallLit(Tray::PosXWall));
    setTray(tray, QVector3D(100, 120, 200));
    EXPECT_TRUE(tray.isWallLit(Tray::PosXWall));
    EXPECT_TRUE(tray.isWallLit(Tray::NegXWall));
}

TEST(TrackBall, RebuildGivesSphereThreeRingsAndAxisLines)
{
    OrvoTrackBall ball;
    ball.setSegments(100).setRadius(25.0f);
    ball.rebuild();
    // With 100 segments the sphere and each ring take 100 x 101 x 2 = 20200 points. Four of those
    // make 80800, and three axis lines of two points bring the total to 80806.
    EXPECT_EQ(ball.getVertices().size(), 80806);
    EXPECT_EQ(ball.sectionStart(OrvoTrackBall::ZRing), 20200);
    EXPECT_EQ(ball.sectionStart(OrvoTrackBall::YRing), 40400);
    EXPECT_EQ(ball.sectionStart(OrvoTrackBall::XRing), 60600);
    EXPECT_EQ(ball.sectionStart(OrvoTrackBall::SphereEnd), 80806);
    const auto& v = ball.getVertices();
    EXPECT_EQ(v[1], QVector3D(0, 0, -25)) << "the first band starts at the south pole";
    // Samples the sphere's points with a stride of 97 rather than checking all 20200; each must
    // lie at the radius from the origin.
    for (int i = 0; i < 20200; i += 97)
        EXPECT_NEAR(v[i].length(), 25.0f, 1e-3f) << i;
    // Ring tubes of radius 1 around a centre line of radius R + 1.5, each around its own axis.
    for (int ring = 0; ring < 3; ++ring) {
        const int start = ball.sectionStart(OrvoTrackBall::Section(OrvoTrackBall::ZRing + ring));
        // The rings are stored in the order Z, Y, X, so ring 0 turns around component 2 and ring 2
        // around component 0.
        const int axis = 2 - ring;
        for (int i = start; i < start + 20200; i += 101) {
            // Splits the point into its part in the ring's plane and its part along the axis. The
            // in-plane length minus 26.5, paired with the axial part, is the offset from the
            // tube's centre line, and its length must be the tube radius. A point at in-plane
            // distance 27.5 and height 0 gives (1, 0), which has length 1.
            QVector3D inPlane = v[i];
            const float along = inPlane[axis];
            inPlane[axis] = 0;
            EXPECT_NEAR(QVector2D(inPlane.length() - 26.5f, along).length(), 1.0f, 1e-3f) << i;
        }
    }
    // The second point of the X axis line is its outer end and stops at the sphere's radius, short
    // of the rings.
    EXPECT_EQ(v[ball.sectionStart(OrvoTrackBall::XAxisLine) + 1], QVector3D(25, 0, 0));
}

TEST(TrackBall, UnsafeSegmentCountsKeepTheOldValue)
{
    OrvoTrackBall ball;
    // A refused count leaves the default of 100 in place, both for too few segments and for a
    // count whose point total would be huge. The setter still returns the ball, so the chain goes
    // on.
    for (int bad : {2, 0, -5, 1000000})
        EXPECT_EQ(ball.setSegments(bad).getSegments(), 100u) << bad;
    // Three is the smallest count shown to be taken. The sphere then needs 3 x 4 x 2 = 24 points,
    // which is where the Z ring must start.
    EXPECT_EQ(ball.setSegments(3).getSegments(), 3u);
    ball.rebuild();
    EXPECT_EQ(ball.sectionStart(OrvoTrackBall::ZRing), 3 * 8);
}

TEST(TrackBall, HoverGreysOneRingAndNoneWhitensAll)
{
    OrvoTrackBall ball;
    EXPECT_EQ(ball.ringColor(2), QVector4D(1, 0, 0, 1)) << "Z starts red until the first hover";
    ball.setHoverAxis(1);
    EXPECT_EQ(ball.ringColor(1), QVector4D(0.8f, 0.8f, 0.8f, 1));
    EXPECT_EQ(ball.ringColor(0), QVector4D(1, 1, 1, 1));
    EXPECT_EQ(ball.ringColor(2), QVector4D(1, 1, 1, 1));
    // Axis 3 stands for no ring, the same value axisForColor gives when no channel matches. It
    // turns the rings white and does not bring back the red that Z had at the start.
    ball.setHoverAxis(3);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(ball.ringColor(axis), QVector4D(1, 1, 1, 1));
}

// A channel counts only at its full value of 255, so 254 decodes to 3. Red is looked at before the
// others, which is why white decodes to axis 0 and not to none.
TEST(PickTrackBallVistor, ColourDecodesRedFirst)
{
    struct Case
    {
        QColor colour;
        int axis;
    };
    for (const Case& c : {Case{QColor(255, 0, 0), 0}, Case{QColor(0, 255, 0), 1}, Case{QColor(0, 0, 255), 2},
                          Case{QColor(0, 0, 0), 3}, Case{QColor(26, 26, 26), 3}, Case{QColor(255, 255, 255), 0},
                          Case{QColor(254, 0, 0), 3}})
        EXPECT_EQ(OrvoPickTrackBallVistor::axisForColor(c.colour), c.axis) << c.colour.name().toStdString();
}

TEST(Box, RebuildDrawsEveryEdgeTwiceAndResetEmpties)
{
    OrvoBox box;
    box.setMin(QVector3D(0, 0, 0)).setMax(QVector3D(1, 2, 3));
    box.rebuild();
    const auto& lines = box.getVertices();
    // Six faces with four edges of two points each make 48, so the 12 edges of the box appear
    // twice, once for each face they border.
    ASSERT_EQ(lines.size(), 48);
    EXPECT_EQ(lines[0], QVector3D(0, 0, 0));
    EXPECT_EQ(lines[1], QVector3D(1, 0, 0));
    EXPECT_EQ(lines[7], QVector3D(0, 0, 0)) << "each face loop closes";
    QMap<QString, int> edges;
    for (int i = 0; i < 48; i += 2) {
        QVector3D a = lines[i], b = lines[i + 1];
        // The two faces may run along a shared edge in opposite directions. Sorting the ends by x,
        // then y, then z gives both the same key, so they are counted together.
        if (std::make_tuple(a.x(), a.y(), a.z()) > std::make_tuple(b.x(), b.y(), b.z()))
            std::swap(a, b);
        edges[QStringLiteral("%1,%2,%3-%4,%5,%6").arg(a.x()).arg(a.y()).arg(a.z()).arg(b.x()).arg(b.y()).arg(b.z())]++;
    }
    EXPECT_EQ(edges.size(), 12);
    for (int count : edges)
        EXPECT_EQ(count, 2);

    // Min and max share z = 1 here. A box without height still counts as one to draw, unlike the
    // box after reset, whose bounds are not valid.
    box.setMin(QVector3D(0, 0, 1)).setMax(QVector3D(1, 1, 1));
    box.rebuild();
    EXPECT_EQ(box.getVertices().size(), 48) << "a flat box keeps its lines";

    box.reset();
    EXPECT_TRUE(box.getVertices().isEmpty());
    EXPECT_FALSE(OrvoBoundingBox(box.getMin(), box.getMax()).valid());
}

TEST(DragRect, CornersUnprojectOntoTheNearPlane)
{
    OrvoDragRect rect;
    QMatrix4x4 projection;
    // The near plane lies at distance 1, so the corners are expected at z = -1. The 100 pixel
    // viewport spans 20 units: pixel 0 maps to -10, 50 to 0 and 100 to 10, with y counted upwards.
    projection.ortho(-10, 10, -10, 10, 1, 100);
    rect.setStart(QPoint(0, 0)).setEnd(QPoint(50, 100)).setProjection(projection).setViewport(QRect(0, 0, 100, 100));
    rect.update();
    ASSERT_EQ(rect.getVertices().size(), 4);
    // The corners go around the rectangle: start, end x with start y, end, then start x with end
    // y. Drawing them in another order would cross the outline.
    const QVector3D expected[4] = {{-10, -10, -1}, {0, -10, -1}, {0, 10, -1}, {-10, 10, -1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(rect.getVertices()[k].x(), expected[k].x(), 1e-4f);
        EXPECT_NEAR(rect.getVertices()[k].y(), expected[k].y(), 1e-4f);
        EXPECT_NEAR(rect.getVertices()[k].z(), expected[k].z(), 1e-4f);
    }
    // With start and end on the same pixel the rectangle shrinks to a point, so opposite corners
    // must match. The list still holds four points and not eight.
    rect.setEnd(QPoint(0, 0));
    rect.update();
    ASSERT_EQ(rect.getVertices().size(), 4) << "updates replace the corners";
    EXPECT_EQ(rect.getVertices()[0], rect.getVertices()[2]);
}

TEST(NormalIndicator, ArrowIsAShaftAndAHeadUpToTheTip)
{
    OrvoNormalIndicator arrow;
    // The arrow has its points without a rebuild call. It runs from z = 0 to z = 1, and the tip
    // occurs four times because points are repeated rather than shared.
    const auto& v = arrow.getVertices();
    ASSERT_EQ(v.size(), 48);
    EXPECT_EQ(minZ(v), 0.0f);
    EXPECT_EQ(maxZ(v), 1.0f);
    EXPECT_EQ(std::count(v.begin(), v.end(), QVector3D(0, 0, 1)), 4);
}

TEST(DragPolygon, StartsEmptyAndHidden)
{
    OrvoDragPolygon polygon;
    EXPECT_EQ(polygon.getDrawMode(), OrvoDragPolygon::Filled);
    // The mode is stored as given, even when it is not one of the named ones.
    polygon.setDrawMode(7);
    EXPECT_EQ(polygon.getDrawMode(), 7);
    polygon.clear();
    EXPECT_TRUE(polygon.getWorldPoints().isEmpty());
    EXPECT_TRUE(polygon.getScreenPoints().isEmpty());
    EXPECT_TRUE(polygon.getMask().isNull());
}

// ---- point indicator mesh ---------------------------------------------------

namespace {

// A binary STL whose header claims `claimed` triangles and holds `held`
// records of one triangle, plus `tail` stray bytes.
QByteArray stlBytes(quint32 claimed, int held, int tail = 0)
{
    // A binary STL starts with an 80 byte header and a little-endian 32 bit triangle count, so the
    // records begin at byte 84.
    QByteArray bytes(80, ' ');
    char count[4];
    qToLittleEndian(claimed, count);
    bytes.append(count, 4);
    for (int t = 0; t < held; ++t) {
        // Normal first, then three corners. The last corner rises with t, to z = 3 for the first
        // record and z = 4 for the second, so the highest point tells how many records were read.
        const float record[12] = {0, 0, 1, 0, 0, 1, 1, 0, 2, 0, 1, 3 + float(t)};
        bytes.append(reinterpret_cast<const char*>(record), sizeof record);
        // Each record ends in a 2 byte attribute field; with the 48 bytes of floats that makes 50.
        // Without it the following record would be read from the wrong place.
        bytes.append(2, '\0');
    }
    bytes.append(tail, 'x');
    return bytes;
}

struct MarkerCase
{
    const char* name;
    QByteArray bytes;  // empty: no file at all
    int positions;
    // Highest z after loading. It separates a mesh from the file, which is scaled by 0.3, from the
    // built-in shape, which reaches 1.
    float topZ;
};

void PrintTo(const MarkerCase& c, std::ostream* out)
{
    *out << c.name;
}

class MarkerMesh : public ::testing::TestWithParam<MarkerCase>
{
};

}  // namespace

TEST_P(MarkerMesh, LoadsTheFileOrTheBuiltInShape)
{
    const MarkerCase& c = GetParam();
    // A fresh directory for each case makes sure that the path of the missing file really leads
    // nowhere. The directory is removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("marker.stl");
    if (!c.bytes.isEmpty()) {
        // The file object lives only in this block, so it is flushed and closed before the marker
        // opens the same path. Without that the marker could find a file that is still short.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
    }
    // Loading happens in the constructor, so the points can be read straight away, while the
    // marker itself stays hidden.
    OrvoPointIndicator marker(path);
    EXPECT_EQ(marker.getVertices().size(), c.positions);
    EXPECT_FLOAT_EQ(maxZ(marker.getVertices()), c.topZ);
    EXPECT_FALSE(marker.isVisible());
}

// A file needs 84 + 50 x count bytes, or the 48 point built-in shape is used. Three claimed
// triangles need 234 bytes and two held ones give 184. For 0xFFFFFFFF the size computed in 32 bits
// would wrap to 34 and seem to fit in the 134 bytes present. Extra bytes do no harm: with one
// claimed and two held, 3 points are read and the top is 3 x 0.3.
INSTANTIATE_TEST_SUITE_P(
    Files, MarkerMesh,
    ::testing::Values(MarkerCase{"Missing", {}, 48, 1.0f},
                      MarkerCase{"HeaderOnly", QByteArray(40, ' '), 48, 1.0f},
                      MarkerCase{"ClaimsMoreThanItHolds", stlBytes(3, 2), 48, 1.0f},
                      MarkerCase{"CountWouldWrapIn32Bits", stlBytes(0xFFFFFFFFu, 1), 48, 1.0f},
                      MarkerCase{"Exact", stlBytes(2, 2), 6, 4 * 0.3f},
                      MarkerCase{"TrailingBytesAreNotARecord_ReadsExactlyTheCount", stlBytes(1, 2, 7), 3, 3 * 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointIndicator, ShippedJointIsAScaledLegalMesh)
{
    OrvoPointIndicator marker;
    const auto& v = marker.getVertices();
    // The count differs from the 48 points of the built-in shape, so this also shows that the
    // shipped mesh was found and accepted.
    ASSERT_EQ(v.size(), 336);
    EXPECT_NEAR(minZ(v), 0.3f, 1e-5f);
    EXPECT_NEAR(maxZ(v), 0.9f, 1e-5f);
    for (const QVector3D& p : v) {
        EXPECT_LE(std::abs(p.x()), 0.3f + 1e-5f);
        EXPECT_LE(std::abs(p.y()), 0.3f + 1e-5f);
    }
}

// ---- labels -------------------------------------------------------------------

TEST(ViewTrayIndicator, LabelsSitOnTheEdgesAndScaleWithTheFactor)
{
    OrvoViewTrayIndicator labels;
    // The +Y edge is at y = 60 and the +X edge at x = 96. At this scale the first label reaches 4
    // past its edge, to 64, and the second 3 past its own, to 99.
    labels.setSize(QVector3D(192, 120, 200)).setLabelScale(100.0f);
    labels.rebuild();
    const auto& v = labels.getVertices();
    ASSERT_EQ(v.size(), 9);
    ASSERT_EQ(labels.getTexCoords().size(), 9);
    EXPECT_EQ(v[1], QVector3D(6, 60, 0));
    EXPECT_EQ(v[0], QVector3D(-4.8f, 64, 0));
    EXPECT_EQ(v[7], QVector3D(99, 0, 0));

    // The edges move to y = 100 and x = 150, and the same distances of 4 and 3 give 104 and 153.
    // The labels thus keep their size when the tray grows.
    labels.setSize(QVector3D(300, 200, 200));
    labels.rebuild();
    EXPECT_EQ(v.size(), 9);
    EXPECT_EQ(labels.getVertices()[0], QVector3D(-4.8f, 104, 0)) << "moves with the edge, same size";
    EXPECT_EQ(labels.getVertices()[7], QVector3D(153, 0, 0));

    // A zero factor draws each label together into its anchor, the middle of its edge. This shows
    // that the first six points belong to the +Y edge and the last three to the +X edge.
    labels.setLabelScale(0.0f);
    labels.rebuild();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(labels.getVertices()[i], QVector3D(0, 100, 0)) << i;
    for (int i = 6; i < 9; ++i)
        EXPECT_EQ(labels.getVertices()[i], QVector3D(150, 0, 0)) << i;
}

TEST(ViewTrayIndicator, FrontImageIsTurnedAndTexturesMipmapped)
{
    const QImage front = OrvoViewTrayIndicator::labelImage(QStringLiteral("FRONT"), true);
    ASSERT_EQ(front.size(), QSize(400, 100));
    // The text hangs from the top edge before the half turn, so its white ends up near the bottom.
    int topWhite = 0, bottomWhite = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x)
            if (front.pixelColor(x, y).red() > 200)
                (y < 50 ? topWhite : bottomWhite)++;
    EXPECT_GT(bottomWhite, 0);
    EXPECT_GT(bottomWhite, topWhite);
    EXPECT_EQ(front.pixelColor(0, 0), QColor(109, 109, 109));

    OrvoViewTrayIndicator labels;
    for (const spOrvoStateSet& style : {labels.xLabelStyle(), labels.frontLabelStyle()}) {
        ASSERT_EQ(style->getTextureAttributeList().size(), 1u);
        // Entry 0 holds a map of attributes whose first value carries the texture. The cast gives
        // null for another attribute type, hence the check before its settings are read.
        auto texture = style->getTextureAttributeList()[0].begin()->second.attribute.dynamicCast<Texture2D>();
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getMinificationFilter(), GLenum(GL_LINEAR_MIPMAP_LINEAR));
        EXPECT_EQ(texture->getWrapS(), GLenum(GL_REPEAT));
        EXPECT_EQ(texture->getMaximumAnisotropy(), 16.0f);
    }
}

// ---- billboards and the plane projector ---------------------------------------

TEST(BillBoard, FacingMatrixPlacesTheScaledOffsetSquare)
{
    OrvoBillBoard board;
    board.setPosition(QVector3D(1, 2, 3));
    board.setScale(2.0f);
    board.setOffset(QVector3D(5, 0, 0));
    QMatrix4x4 modelView;
    EXPECT_TRUE(board.computeMatrix(modelView));
    // The offset is added before scaling and the position after it: (-5, 5, 0) + (5, 0, 0) = (0,
    // 5, 0), doubled to (0, 10, 0), then moved by (1, 2, 3) to (1, 12, 3).
    EXPECT_EQ(modelView.map(QVector3D(-5, 5, 0)), QVector3D(1, 12, 3));

    // Under a turned view the rotation cancels: the square stays in the screen plane.
    QMatrix4x4 turned;
    turned.rotate(40, QVector3D(1, 1, 0));
    // computeMatrix changes the matrix it is given, so it works on a copy of the turned view.
    // Opposite corners at the same depth show that the square is not tilted.
    QMatrix4x4 mv = turned;
    board.computeMatrix(mv);
    const QVector3D a = mv.map(QVector3D(-5, 5, 0));
    const QVector3D b = mv.map(QVector3D(5, -5, 0));
    EXPECT_NEAR(a.z(), b.z(), 1e-4f);
}

TEST(BillBoard, HoverSwapsTheTextureAndBackWithDefaultParameters)
{
    OrvoBillBoard board;
    QImage normal(4, 4, QImage::Format_RGBA8888);
    normal.fill(Qt::red);
    QImage hover(4, 4, QImage::Format_RGBA8888);
    hover.fill(Qt::green);
    board.setImage(normal);
    board.setHoverImage(hover);
    // The state set is built from the images set before it, and the first texture gets clamping
    // and mipmaps.
    board.buildStateSet();
    // Looks the texture up again on each call, so that after a hover change the checks see the one
    // now in the state set and not an earlier one.
    const auto texture = [&] {
        return board.getBillboardStateSet()->getTextureAttributeList()[0].begin()->second.attribute.dynamicCast<Texture2D>();
    };
    EXPECT_EQ(texture()->getImage(), normal);
    EXPECT_EQ(texture()->getWrapS(), GLenum(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(texture()->getMinificationFilter(), GLenum(GL_LINEAR_MIPMAP_LINEAR));
    board.setHovered(true);
    EXPECT_EQ(texture()->getImage(), hover);
    board.setHovered(false);
    EXPECT_EQ(texture()->getImage(), normal);
    // The texture in place after hovering has repeat wrapping and plain linear filtering, not the
    // clamping and mipmaps from buildStateSet, even though the image is the same again.
    EXPECT_EQ(texture()->getWrapS(), GLenum(GL_REPEAT));
    EXPECT_EQ(texture()->getMinificationFilter(), GLenum(GL_LINEAR));
}

namespace {

// Window matrix of a 100 x 100 view looking down -z at x, y in -10..10.
QMatrix4x4 topWindowMatrix()
{
    QMatrix4x4 viewport;
    // QMatrix4x4 multiplies on the right, so the translate written last acts first. A device
    // coordinate of -1 becomes 0 and then pixel 0, while 1 becomes 2 and then pixel 100; depth
    // ends up in 0..1.
    viewport.scale(50, 50, 0.5f);
    viewport.translate(1, 1, 1);
    QMatrix4x4 projection;
    projection.ortho(-10, 10, -10, 10, 1, 100);
    QMatrix4x4 view;
    view.translate(0, 0, -50);
    // Read from right to left: world to view, view to clip, clip to window. The projector takes
    // this product and works back from pixels to world points.
    return viewport * projection * view;
}

}  // namespace

TEST(PlaneProjector, HitsAFrontFacingPlaneAndRefusesOthers)
{
    OrvoPlaneProjector projector;
    projector.setMatrix(topWindowMatrix());
    projector.setPlane(QVector4D(0, 0, 1, -2));  // z = 2, facing the viewer
    QVector3D out;
    // Pixel 75 of 100 lies at 0.75 x 20 - 10 = 5 and pixel 25 at -5. The ray runs straight down z,
    // so it meets the plane at the same x and y.
    EXPECT_TRUE(projector.project(75, 25, out));
    EXPECT_NEAR(out.x(), 5.0f, 1e-3f);
    EXPECT_NEAR(out.y(), -5.0f, 1e-3f);
    EXPECT_NEAR(out.z(), 2.0f, 1e-3f);

    projector.setPlane(QVector4D(0, 0, -1, 0));  // facing away
    EXPECT_FALSE(projector.project(75, 25, out));
    // The output is written even when the call returns false, so a caller has to look at the
    // result before using the point as a hit.
    EXPECT_NEAR(out.x(), 5.0f, 1e-3f);
    EXPECT_NEAR(out.z(), 0.0f, 1e-3f) << "the ray's point closest to the origin";

    projector.setPlane(QVector4D(1, 0, 0, 0));  // parallel to the ray
    EXPECT_FALSE(projector.project(75, 25, out));

    QVector3D hit, closest;
    projector.setPlane(QVector4D(0, 0, 1, 0));
    EXPECT_TRUE(projector.projectWithClosest(50, 50, hit, closest));
    EXPECT_NEAR(hit.z(), 0.0f, 1e-3f);
}

TEST(BillBoard, DragFollowsThePointerOnItsOwnPlane)
{
    OrvoBillBoard board;
    QMatrix4x4 modelView;
    // The same translation as the view in topWindowMatrix, so the board and the projector agree on
    // where the board is.
    modelView.translate(0, 0, -50);
    board.computeMatrix(modelView);
    board.setProjectorMatrix(topWindowMatrix());
    // The first position is the reference for the drag; the offset measures movement from here and
    // not from the window's corner. Ten pixels to the right give 2 units and five down give -1.
    board.beginDrag(50, 50);
    board.dragTo(60, 45);
    // 100 px span 20 units.
    EXPECT_NEAR(board.getDragOffset().x(), 2.0f, 1e-3f);
    EXPECT_NEAR(board.getDragOffset().y(), -1.0f, 1e-3f);
    board.clearDrag();
    EXPECT_EQ(board.getDragOffset(), QVector3D());
}

// ---- slice layer state ----------------------------------------------------------

TEST(SliceLayer, ImageTextureUsesNearestFilteringAndListsMarkDirty)
{
    OrvoSliceLayer layer;
    EXPECT_TRUE(layer.isDirty());
    QImage image(8, 8, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    layer.setImage(image);
    auto texture = layer.getStateSet()->getTextureAttributeList()[0].begin()->second.attribute.dynamicCast<Texture2D>();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getMinificationFilter(), GLenum(GL_NEAREST));
    EXPECT_EQ(texture->getMagnificationFilter(), GLenum(GL_NEAREST));
    EXPECT_EQ(texture->getWrapT(), GLenum(GL_CLAMP_TO_EDGE));
    // Setting an image a second time must reuse the slot of the first, or the texture attributes
    // would pile up with each new slice.
    layer.setImage(image);
    EXPECT_EQ(layer.getStateSet()->getTextureAttributeList()[0].size(), 1u) << "replaced, not added";
    EXPECT_EQ(OrvoSliceLayer::imageTexCoords().size(), 6);
}

// A layer sends up only the texels its window reads, for every mirroring, and
// whichever of image and window comes first.
TEST(SliceLayer, OnlyTheTexelsOfItsWindowGoUp)
{
    const QSize size(100, 50);
    // The window is in fractions of the image with y pointing up, while rows count from the top.
    // Columns run from 10 to 30. Rows run from (1 - 0.5) x 50 = 25 to (1 - 0.2) x 50 = 40, which
    // gives 20 x 15 texels at (10, 25).
    const QRectF window(QPointF(0.1, 0.2), QPointF(0.3, 0.5));
    struct Case
    {
        const char* name;
        QRectF window;
        Qt::Orientations mirror;
        // A null rectangle stands for the whole image, as the comparison with uploadedRect below
        // shows.
        QRect texels;
    };
    // Mirroring flips the window before it becomes texels: left to right, 0.1..0.3 turns into
    // 0.7..0.9 and starts at column 70. Edges round outwards, so 10.5 starts at column 10. An
    // empty window at (0, 0) still gives one texel, in the bottom row 49.
    const Case cases[] = {
        {"the whole image", QRectF(0, 0, 1, 1), {}, QRect()},
        {"upright: row 0 is the far edge", window, {}, QRect(10, 25, 20, 15)},
        {"mirrored left to right", window, Qt::Horizontal, QRect(70, 25, 20, 15)},
        {"mirrored top to bottom", window, Qt::Vertical, QRect(10, 10, 20, 15)},
        {"mirrored both ways", window, Qt::Horizontal | Qt::Vertical, QRect(70, 10, 20, 15)},
        {"an edge inside a texel takes it in", QRectF(QPointF(0.105, 0.2), QPointF(0.3, 0.5)), {}, QRect(10, 25, 20, 15)},
        {"an empty window: one texel", QRectF(), {}, QRect(0, 49, 1, 1)},
        {"a window covering every texel", QRectF(QPointF(0, 0), QPointF(1.0 - 1e-9, 1)), {}, QRect()},
    };
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OrvoSliceLayer::windowTexels(size, c.mirror, c.window), c.texels);
        // Both orders of the two setters must end in the same upload, since either the image or
        // the window may arrive first.
        OrvoSliceLayer imageFirst;
        imageFirst.setImage(image, c.mirror);
        imageFirst.setImageWindow(c.window);
        OrvoSliceLayer windowFirst;
        windowFirst.setImageWindow(c.window);
        windowFirst.setImage(image, c.mirror);
        for (const OrvoSliceLayer* layer : {&imageFirst, &windowFirst}) {
            const auto texture =
                layer->getStateSet()->getTextureAttributeList()[0].begin()->second.attribute.dynamicCast<Texture2D>();
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->uploadedRect(), c.texels.isNull() ? image.rect() : c.texels);
        }
    }
}
