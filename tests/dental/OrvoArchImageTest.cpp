// The image stages of the arch recognition, on drawn images: grey
// conversion of every format, the dilation block, thinning, the reading of
// skeletons and the turn rule.
#include "dental/OrvoArchImage.h"

#include "DentalTestHelpers.h"
#include "common/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

using DentalTest::blankSkeleton;
using DentalTest::drawLine;
using Verdict = OrvoArchImage::Verdict;

namespace {

// ---- grey conversion --------------------------------------------------------

struct GreyCase
{
    const char* name;
    QImage::Format format;
    int expected;
};

// gtest finds this overload by the argument's namespace and prints the case name in place of the
// struct's raw bytes.
void PrintTo(const GreyCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class GreyConversion : public ::testing::TestWithParam<GreyCase>
{
};

TEST_P(GreyConversion, WeighsRedGreenAndBlueInEveryFormat)
{
    // One-byte rows of 6 are padded to 8 bytes and RGB888 rows from 18 to 20, so a conversion that
    // ignored the row stride would go wrong from the second row on.
    QImage source(6, 4, GetParam().format);
    source.fill(QColor(200, 100, 50));
    const QImage grey = OrvoArchImage::toGreyImage(source);
    ASSERT_EQ(grey.format(), QImage::Format_Indexed8);
    ASSERT_EQ(grey.size(), source.size());
    ASSERT_EQ(grey.colorCount(), 256);
    EXPECT_EQ(grey.color(77), qRgb(77, 77, 77));
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            ASSERT_EQ(grey.constScanLine(y)[x], GetParam().expected) << x << "," << y;
}

// (11 * 200 + 16 * 100 + 5 * 50) / 32 = 126, truncated.
INSTANTIATE_TEST_SUITE_P(Formats, GreyConversion,
                         ::testing::Values(GreyCase{"RGB32", QImage::Format_RGB32, 126},
                                           GreyCase{"ARGB32", QImage::Format_ARGB32, 126},
                                           GreyCase{"RGBA8888 as a framebuffer reads back", QImage::Format_RGBA8888, 126},
                                           GreyCase{"RGB888", QImage::Format_RGB888, 126},
                                           GreyCase{"Grayscale8", QImage::Format_Grayscale8, 126}),
                         CaseNames::byName);

TEST(GreyConversion, CopiesAnIndexedImageRowByRow)
{
    // Seven one-byte columns leave a padding byte per row, so the marks in rows 1 and 2 would land
    // elsewhere if the rows were copied as if packed.
    QImage source = OrvoArchImage::blankGrey(7, 3);
    source.scanLine(1)[4] = 77;
    source.scanLine(2)[6] = 255;
    const QImage grey = OrvoArchImage::toGreyImage(source);
    EXPECT_EQ(grey.constScanLine(1)[4], 77);
    EXPECT_EQ(grey.constScanLine(2)[6], 255);
    EXPECT_EQ(grey.constScanLine(0)[0], 0);
}

// ---- dilation and thinning --------------------------------------------------

TEST(Dilation, SetsTheSixBySixBlockAboveAndLeftOfAnEdgePixel)
{
    QImage image = OrvoArchImage::blankGrey(20, 20);
    image.scanLine(10)[10] = 255;
    // Outside the visited range (x below 3): left as it is.
    image.scanLine(10)[2] = 255;
    OrvoArchImage::dilateImage(image);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The block spans offsets -3 to +2 from the pixel: 10 - 3 = 7 to 10 + 2 = 12 in both
            // directions. Pixels set by the dilation must not seed blocks of their own, or more
            // than these 36 would be set.
            const bool block = x >= 7 && x <= 12 && y >= 7 && y <= 12;
            const bool lone = x == 2 && y == 10;
            ASSERT_EQ(image.constScanLine(y)[x], block || lone ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(Dilation, LeavesTheInsideOfALargeRegionAlone)
{
    QImage image = OrvoArchImage::blankGrey(30, 30);
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 25; ++x)
            image.scanLine(y)[x] = 255;
    const QImage before = image.copy();
    OrvoArchImage::dilateImage(image);
    EXPECT_EQ(image.constScanLine(15)[15], 255);
    // The block reaches three pixels left and up of the edge pixels only.
    EXPECT_EQ(image.constScanLine(15)[2], 255);
    EXPECT_EQ(image.constScanLine(15)[1], 0);
    // The right edge is column 24 and the block reaches two further, to 26, so 27 stays empty.
    EXPECT_EQ(image.constScanLine(15)[27], 0);
    EXPECT_NE(image, before);
}

TEST(Thinning, ThinsAThreePixelBarToOnePixel)
{
    QImage image = OrvoArchImage::blankGrey(40, 20);
    for (int y = 9; y <= 11; ++y)
        for (int x = 5; x <= 30; ++x)
            image.scanLine(y)[x] = 255;
    OrvoArchImage::thinImage(image);
    // The bar runs from column 5 to 30; three columns at either end are left out, as thinning may
    // shorten or bend the line there. Exactly one pixel per column rules out both a gap and a
    // double width.
    for (int x = 8; x <= 27; ++x) {
        int set = 0;
        for (int y = 0; y < 20; ++y)
            set += image.constScanLine(y)[x] == 255 ? 1 : 0;
        EXPECT_EQ(set, 1) << "column " << x;
    }
}

// A line already one pixel wide is a fixed point: neither its inner pixels nor its two ends are
// worn away.
TEST(Thinning, KeepsAOnePixelLineAndClearsNothingElse)
{
    QImage image = blankSkeleton();
    drawLine(image, QPoint(10, 40), QPoint(70, 40));
    const QImage before = image.copy();
    OrvoArchImage::thinImage(image);
    EXPECT_EQ(image, before);
}

// ---- skeleton reading -------------------------------------------------------

struct SkeletonCase
{
    const char* name;
    std::function<void(QImage&)> draw;
    Verdict verdict;
    int ends;  // end points left after pruning
};

void PrintTo(const SkeletonCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class SkeletonReading : public ::testing::TestWithParam<SkeletonCase>
{
};

TEST_P(SkeletonReading, TellsArchesFromOtherShapes)
{
    QImage image = blankSkeleton();
    GetParam().draw(image);
    const OrvoArchImage::Recognition result = OrvoArchImage::estimateArchAngle(image);
    EXPECT_EQ(int(result.verdict), int(GetParam().verdict));
    EXPECT_EQ(result.endPoints.size(), GetParam().ends);
}

// Both arms drop 30 rows from the tip at (40, 15), so the apex angle is twice atan(halfWidth /
// 30): 90 degrees for 30 and about 102 for 37. The ends lie in row 45.
void vShape(QImage& image, int halfWidth)
{
    drawLine(image, QPoint(40, 15), QPoint(40 - halfWidth, 45));
    drawLine(image, QPoint(40, 15), QPoint(40 + halfWidth, 45));
}

INSTANTIATE_TEST_SUITE_P(
    Skeletons, SkeletonReading,
    ::testing::Values(
        SkeletonCase{"apex angle 90 degrees across the centre is an arch", [](QImage& i) { vShape(i, 30); },
                     Verdict::Arch, 2},
        SkeletonCase{"apex angle 102 degrees is not", [](QImage& i) { vShape(i, 37); }, Verdict::FewEnds, 2},
        SkeletonCase{"a right angle that does not straddle the centre is not",
                     [](QImage& i) {
                         // The angle is again 90 degrees, but both ends, at columns 50 and 70, lie
                         // right of the centre column 40.
                         drawLine(i, QPoint(60, 5), QPoint(50, 15));
                         drawLine(i, QPoint(60, 5), QPoint(70, 15));
                     },
                     Verdict::FewEnds, 2},
        SkeletonCase{"three ends, two close and adjacent in scan order, count as two",
                     [](QImage& i) {
                         drawLine(i, QPoint(40, 15), QPoint(10, 45));
                         // These two pixels touch the tip at (40, 15) diagonally and form two ends
                         // two columns apart in row 14. They count as one for the verdict, yet
                         // both stay in the list, hence three ends.
                         i.scanLine(14)[39] = 255;
                         i.scanLine(14)[41] = 255;
                     },
                     Verdict::Arch, 3},
        SkeletonCase{"three far ends are many",
                     [](QImage& i) {
                         // The ends are at least 50 pixels apart, so no two of them are taken as
                         // one.
                         drawLine(i, QPoint(40, 40), QPoint(15, 65));
                         drawLine(i, QPoint(40, 40), QPoint(65, 65));
                         drawLine(i, QPoint(40, 40), QPoint(65, 15));
                     },
                     Verdict::ManyEnds, 3},
        SkeletonCase{"three ends by the border read outside cells as background",
                     [](QImage& i) {
                         // The ends lie two or three pixels from the border, so a wider
                         // neighbourhood around them leaves the 80 x 80 image.
                         drawLine(i, QPoint(40, 40), QPoint(3, 77));
                         drawLine(i, QPoint(40, 40), QPoint(77, 77));
                         drawLine(i, QPoint(40, 40), QPoint(77, 3));
                     },
                     Verdict::ManyEnds, 3},
        SkeletonCase{"a one-pixel skeleton has too few ends", [](QImage& i) { i.scanLine(40)[40] = 255; },
                     Verdict::FewEnds, 0},
        SkeletonCase{"an empty skeleton has too few ends", [](QImage&) {}, Verdict::FewEnds, 0}),
    CaseNames::byName);

TEST(SkeletonReading, FindsTheApexOnThePerpendicularThroughTheChordMidpoint)
{
    QImage image = blankSkeleton();
    // The ends (10, 45) and (70, 45) have their midpoint at (40, 45); the perpendicular is column
    // 40, and 30 rows up it meets the tip at (40, 15).
    vShape(image, 30);
    const OrvoArchImage::Recognition result = OrvoArchImage::estimateArchAngle(image);
    ASSERT_TRUE(result.isArch());
    // The V's tip, or the arm pixel beside the probed cell.
    EXPECT_LE(std::abs(result.apex.x() - 40), 1.0);
    EXPECT_LE(std::abs(result.apex.y() - 15), 1.0);
    // Opening toward the bottom rows, that is toward world -y: no turn.
    EXPECT_FLOAT_EQ(result.turnAngle, 0.0f);
}

TEST(SkeletonReading, TheEndOfASpurBesideAnArmIsPruned)
{
    QImage image = blankSkeleton();
    vShape(image, 30);
    // A spur up from the left arm: its square is crossed twice by the arm,
    // so its end goes and the arch's two ends remain.
    drawLine(image, QPoint(16, 39), QPoint(16, 33));
    const OrvoArchImage::Recognition result = OrvoArchImage::estimateArchAngle(image);
    ASSERT_EQ(result.endPoints.size(), 2);
    // Ends come in scan order: both are in row 45, so column 10 precedes column 70.
    EXPECT_EQ(result.endPoints[0], QPointF(10, 45));
    EXPECT_EQ(result.endPoints[1], QPointF(70, 45));
    EXPECT_TRUE(result.isArch());
}

// ---- turn rule --------------------------------------------------------------

struct TurnCase
{
    const char* name;
    // End points in image pixels, with y growing downward.
    QPointF e0, e1;
    // Degrees, positive counter-clockwise in the world, where y points up.
    float expected;
};

void PrintTo(const TurnCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class TurnRule : public ::testing::TestWithParam<TurnCase>
{
};

TEST_P(TurnRule, TurnsTheOpeningTowardMinusY)
{
    EXPECT_NEAR(OrvoArchImage::turnAngleOf(GetParam().e0, GetParam().e1, 40, 40), GetParam().expected, 1e-3);
}

// With the image centre at (40, 40), the side holding the ends decides the case and the chord's
// slope gives the angle. A chord 10 across and 10 down needs 45 degrees to become level. One 10
// across and 20 down has a slope of 63.435, and 63.435 - 180 = -116.565 for ends on the right,
// with the opposite sign on the left. When the ends straddle the centre, the midpoint's row
// decides: a slope of 36.870 stays so for row 42.5 and gains 180 for row 37.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnRule,
    ::testing::Values(TurnCase{"both ends in the top half", {60, 30}, {20, 30}, 180.0f},
                      TurnCase{"both ends in the bottom half", {60, 50}, {20, 50}, 0.0f},
                      TurnCase{"both ends in the bottom half, chord reversed", {20, 50}, {60, 50}, 0.0f},
                      TurnCase{"both ends in the bottom half, steep chord", {20, 50}, {30, 60}, 45.0f},
                      TurnCase{"both ends right of the centre", {50, 30}, {60, 50}, -116.565f},
                      TurnCase{"both ends left of the centre", {30, 30}, {20, 50}, 116.565f},
                      TurnCase{"midpoint above the centre row", {30, 30}, {50, 45}, 216.870f},
                      TurnCase{"midpoint below the centre row", {30, 35}, {50, 50}, 36.870f},
                      TurnCase{"midpoint on the centre row gives no turn", {30, 35}, {50, 45}, 0.0f}),
    CaseNames::byName);

}  // namespace
