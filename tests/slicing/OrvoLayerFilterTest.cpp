/*
 * Feeds hand-made polygons to the layer filter and checks how it cleans, scales, offsets, clips
 * and joins them. Settings are plain members set before the call, and filter takes the contours, a
 * flag that the tests for joining open chains set to true, and the layer number. Besides the
 * returned contours it leaves results in members: areaSum, where holes count as negative, and
 * joinTolerance, which shows how far the joining had to go. Each test therefore starts with its
 * own filter.
 */
#include "slicing/OrvoLayerFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// Leaves out the closing repeat of the first point. Reversing the points gives the clockwise
// winding that marks a hole.
QPolygonF square(double lo, double hi, bool clockwise = false)
{
    QPolygonF p{{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

QPolygonF rectangle(double x0, double y0, double x1, double y1)
{
    return QPolygonF{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

double width(const QPolygonF& p)
{
    return p.boundingRect().width();
}

// A 200 x 200 mm screen so that nothing is clipped unless a test wants it.
OrvoLayerFilter bigScreen()
{
    OrvoLayerFilter filter;
    filter.pixelSize = 100;
    filter.width = 2000;
    filter.height = 2000;
    return filter;
}

struct DecisionCase
{
    const char* name;
    float shrinkIn, shrinkOut, shrinkInBottom, shrinkOutBottom;
    int bottomLayers, transitionLayers, layer;
    bool supportPass;
    bool compensated;
};

void PrintTo(const DecisionCase& c, std::ostream* os)
{
    *os << c.name << " (layer " << c.layer << ", B " << c.bottomLayers << ", T " << c.transitionLayers << ")";
}

class CompensationDecision : public ::testing::TestWithParam<DecisionCase>
{
};

// Off the 0.01-mm grid and without a closing point: an offset always changes it.
TEST_P(CompensationDecision, OffsetsOnlyWhenTheTableSays)
{
    const DecisionCase& c = GetParam();
    OrvoLayerFilter filter = bigScreen();
    filter.shrinkIn = c.shrinkIn;
    filter.shrinkOut = c.shrinkOut;
    filter.shrinkInBottom = c.shrinkInBottom;
    filter.shrinkOutBottom = c.shrinkOutBottom;
    filter.bottomLayers = c.bottomLayers;
    filter.transitionLayers = c.transitionLayers;
    filter.supportPass = c.supportPass;
    const QPolygonF input = square(-4.995, 4.995);
    const LayerContours out = filter.filter({input}, false, c.layer);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0] != input, c.compensated);
}

// With 3 bottom and 2 transition layers, layer 5 is the last where a bottom amount alone has an
// effect, and layer 6 the first where it has none. A normal amount alone acts on layers 2 and 6,
// but not on layer 3 when there are no transition layers. The limit differs too: 1e-5 counts as
// set for the normal amount and as zero for the bottom one. A support pass overrides all four
// amounts.
const DecisionCase kDecisions[] = {
    {"AllZero", 0, 0, 0, 0, 3, 2, 0, false, false},
    {"OnlyBottomInTransition", 0, 0, 0, 0.1f, 3, 2, 5, false, true},
    {"OnlyBottomAboveTransition", 0, 0, 0, 0.1f, 3, 2, 6, false, false},
    {"BothSetAnyLayer", 0, 0.1f, 0, 0.1f, 3, 2, 50, false, true},
    {"OnlyNormalAboveTransition", 0, 0.1f, 0, 0, 3, 2, 6, false, true},
    {"OnlyNormalInTransition", 0, 0.1f, 0, 0, 3, 2, 2, false, true},
    {"OnlyNormalNoTransition", 0, 0.1f, 0, 0, 3, 0, 3, false, false},
    {"NormalAtThresholdCounts", 0, 1e-5f, 0, 0, 3, 2, 6, false, true},
    {"BottomAtThresholdIsZero", 0, 0, 0, 1e-5f, 3, 2, 0, false, false},
    {"SupportsNeverEroded", 0.1f, 0.1f, 0.1f, 0.1f, 3, 2, 0, true, false},
};

INSTANTIATE_TEST_SUITE_P(Table, CompensationDecision, ::testing::ValuesIn(kDecisions),
                         [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

TEST(LayerFilter, ShrinkOutErodesASquareWithSquareCorners)
{
    OrvoLayerFilter filter = bigScreen();
    filter.shrinkOut = 0.1f;
    // Equal amounts for bottom and normal layers make the result independent of where layer 10
    // falls. Each side moves in by 0.1, so the width is 10 - 0.2 = 9.8 and the area 9.8 * 9.8 =
    // 96.04.
    filter.shrinkOutBottom = 0.1f;
    const LayerContours out = filter.filter({square(-5, 5)}, false, 10);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NEAR(width(out[0]), 9.8, 1e-9);
    EXPECT_NEAR(out[0].boundingRect().height(), 9.8, 1e-9);
    EXPECT_NEAR(filter.areaSum, 96.04, 1e-4);
    EXPECT_GT(OrvoLayerFilter::signedArea(out[0]), 0.0f);
    EXPECT_EQ(out[0].constFirst(), out[0].constLast());
}

TEST(LayerFilter, ShrinkInWidensAClockwiseHole)
{
    OrvoLayerFilter filter = bigScreen();
    filter.shrinkIn = 0.1f;
    filter.bottomLayers = 2;
    filter.transitionLayers = 1;
    // Layer 4 is above 2 + 1, so the normal amount applies in full. The hole grows to 2.2 x 2.2 =
    // 4.84; rounded corners would give about 4.831 and miss the area check below.
    const LayerContours out = filter.filter({square(-1, 1, true)}, false, 4);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NEAR(width(out[0]), 2.2, 1e-9);
    EXPECT_LT(OrvoLayerFilter::signedArea(out[0]), 0.0f);
    EXPECT_NEAR(filter.areaSum, -4.84, 1e-4);
}

TEST(LayerFilter, CompensationRampsThroughTheTransitionLayers)
{
    OrvoLayerFilter filter = bigScreen();
    filter.shrinkOutBottom = 0.2f;
    filter.shrinkOut = 0.1f;
    filter.bottomLayers = 5;
    filter.transitionLayers = 3;
    // The difference of 0.1 is spread over transitionLayers + 1 = 4 steps of 0.025. Layer 5, the
    // first after the bottom layers, is already one step down at 0.175, and layer 8 reaches the
    // normal amount.
    const struct
    {
        int layer;
        double amount;
    } ramp[] = {{4, 0.2}, {5, 0.175}, {6, 0.15}, {7, 0.125}, {8, 0.1}, {30, 0.1}};
    for (const auto& step : ramp) {
        SCOPED_TRACE(step.layer);
        const QList<QPolygonF> out = filter.corrosionLayerPolygon(square(-5, 5), step.layer);
        ASSERT_EQ(out.size(), 1);
        // On the 0.01-mm grid the offset rounds to a whole unit.
        EXPECT_NEAR(width(out[0]), 10.0 - 2.0 * step.amount, 0.011);
    }
}

TEST(LayerFilter, DropsDegeneratePolygonsAndRedundantPoints)
{
    OrvoLayerFilter filter = bigScreen();
    // The area limit lies between these two triangles: 1e-5 mm² is dropped and 1.25e-5 is kept.
    // From the busy outline the doubled points and the collinear (5, 0) go, while the closing
    // repeat stays.
    const QPolygonF tiny{{0, 0}, {0.004, 0}, {0, 0.005}};  // 1e-5 mm²
    const QPolygonF small{{0, 0}, {0.005, 0}, {0, 0.005}};  // 1.25e-5 mm²
    const QPolygonF line{{0, 0}, {3, 3}};
    const QPolygonF busy{{0, 0}, {0, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0}};
    const LayerContours out = filter.filter({tiny, small, line, busy}, false, 0);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0], small);
    EXPECT_EQ(out[1], (QPolygonF{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
}

TEST(LayerFilter, ScaleAppliesBeforeCompensation)
{
    OrvoLayerFilter filter = bigScreen();
    filter.scaleTransform = QTransform::fromScale(1.1, 0.5);
    const LayerContours out = filter.filter({square(-5, 5)}, false, 0);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NEAR(width(out[0]), 11.0, 1e-6);
    EXPECT_NEAR(out[0].boundingRect().height(), 5.0, 1e-6);
    // The area is summed after scaling: 11 x 5, not 10 x 10.
    EXPECT_NEAR(filter.areaSum, 55.0, 1e-4);
}

struct ClipCase
{
    const char* name;
    LayerContours input;
    int polygons;
    double area;
};

void PrintTo(const ClipCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenClip : public ::testing::TestWithParam<ClipCase>
{
};

// A 10 x 10 mm screen centred on the origin.
TEST_P(ScreenClip, KeepsWhatLiesOnTheScreen)
{
    OrvoLayerFilter filter;
    // The pixel size is in micrometres: 200 pixels of 50 make 10 mm.
    filter.pixelSize = 50;
    filter.width = 200;
    filter.height = 200;
    EXPECT_EQ(filter.printableArea(), QRectF(-5, -5, 10, 10));
    const LayerContours out = filter.filter(GetParam().input, false, 0);
    EXPECT_EQ(out.size(), GetParam().polygons);
    EXPECT_NEAR(filter.areaSum, GetParam().area, 1e-3);
    for (const QPolygonF& p : out)
        EXPECT_TRUE(QRectF(-5, -5, 10, 10).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(p.boundingRect()));
}

// The bar from x 0 to 10 is cut at 5, leaving 5 x 2 = 10. The ring is cut to 9 x 6 = 54, and its
// hole takes off 4, which gives 50.
const ClipCase kClips[] = {
    {"Inside", {rectangle(-2, -2, 2, 2)}, 1, 16.0},
    {"ReachesBeyondTheEdge", {rectangle(0, -1, 10, 1)}, 1, 10.0},
    {"WhollyOutside", {rectangle(20, 20, 30, 30)}, 0, 0.0},
    {"RingCrossingTheEdgeKeepsItsHole", {rectangle(-4, -3, 8, 3), square(-1, 1, true)}, 2, 50.0},
};

INSTANTIATE_TEST_SUITE_P(Table, ScreenClip, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

// Both halves run counter-clockwise, the upper from (r, y0) to (-r, y0) and the lower back again,
// so the end of one faces the start of the other. A chain has steps + 1 points.
QPolygonF halfCircle(double r, double y0, bool upper, int steps = 32)
{
    QPolygonF chain;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i <= steps; ++i) {
        const double a = pi * i / steps;
        chain.append(upper ? QPointF(r * std::cos(a), y0 + r * std::sin(a))
                           : QPointF(-r * std::cos(a), y0 - r * std::sin(a)));
    }
    return chain;
}

TEST(LayerFilter, HalvesOfADefectiveCircleJoinAtTheTenthMillimetrePass)
{
    OrvoLayerFilter filter = bigScreen();
    const QPolygonF upper = halfCircle(5, 0, true);     // (5, 0) round to (-5, 0)
    const QPolygonF lower = halfCircle(5, -0.05, false);  // (-5, -0.05) round to (5, -0.05)
    const LayerContours out = filter.filter({upper, lower}, true, 0);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].size(), upper.size() + lower.size());
    // The pass at 0.1 joined them; the tolerance had moved on to the next step.
    EXPECT_FLOAT_EQ(filter.joinTolerance, 0.3f);
    // The strip between the halves adds about 10 * 0.05 = 0.5 and the straight chords take off
    // about 0.13, so the sum lies roughly 0.37 above the disc.
    EXPECT_NEAR(filter.areaSum, 3.14159 * 25.0, 0.5);
}

TEST(LayerFilter, ALoneOpenChainStaysOpen)
{
    OrvoLayerFilter filter = bigScreen();
    const QPolygonF chain = halfCircle(5, 0, true);
    const LayerContours out = filter.filter({chain}, true, 0);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NE(out[0].constFirst(), out[0].constLast());
    // With no second chain to join, the tolerance has not been widened.
    EXPECT_FLOAT_EQ(filter.joinTolerance, 1e-5f);
}

TEST(LayerFilter, ChainsTooFarApartStayOpenAfterTheLastPass)
{
    OrvoLayerFilter filter = bigScreen();
    const QPolygonF upper = halfCircle(5, 0, true);
    // The ends are 3 mm apart, so the tolerance climbs past 1 without a join.
    const QPolygonF lower = halfCircle(5, -3, false);
    const LayerContours out = filter.filter({upper, lower}, true, 0);
    EXPECT_EQ(out.size(), 2);
    EXPECT_GT(filter.joinTolerance, 1.0f);
}

TEST(LayerFilter, ThreeChainsOfOneContourJoinIntoOne)
{
    OrvoLayerFilter filter = bigScreen();
    const QPolygonF a{{0, 0}, {10, 0}};
    const QPolygonF b{{10.0005, 0}, {10, 10}};
    const QPolygonF c{{10, 10.0005}, {0, 10}, {0, 0.0005}};
    // The chains are passed out of order, and each gap is 0.0005. The area is compared without its
    // sign, so either direction of the joined contour is accepted.
    const LayerContours out = filter.filter({c, a, b}, true, 0);
    ASSERT_EQ(out.size(), 1);
    EXPECT_NEAR(std::abs(OrvoLayerFilter::signedArea(out[0])), 100.0f, 0.05f);
}

TEST(LayerFilter, HoleOrientationFromExtremePoints)
{
    EXPECT_FALSE(OrvoLayerFilter::isHole(square(-1, 1)));
    EXPECT_TRUE(OrvoLayerFilter::isHole(square(-1, 1, true)));
    // Two extreme points only: a thin diamond whose corners share extremes.
    const QPolygonF diagonal{{0, 0}, {1, 0.5}, {2, 2}, {0.5, 1}, {0, 0}};
    EXPECT_FALSE(OrvoLayerFilter::isHole(diagonal));
    QPolygonF reversed = diagonal;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_TRUE(OrvoLayerFilter::isHole(reversed));
}

}  // namespace
