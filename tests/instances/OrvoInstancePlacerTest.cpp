#include "instances/OrvoInstancePlacer.h"

#include "common/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

OrvoFootprint boxAt(float cx, float cy, float w, float d)
{
    return OrvoFootprint::ofBox(OrvoBoundingBox(cx - w / 2, cy - d / 2, 0.0f, cx + w / 2, cy + d / 2, 10.0f));
}

// A regular polygon of n corners around (cx, cy), turned by `turn` radians.
OrvoFootprint polygonAt(float cx, float cy, float radius, int n, float turn)
{
    std::vector<QVector2D> corners;
    for (int i = 0; i < n; ++i) {
        const float a = turn + float(i) * 2.0f * float(M_PI) / float(n);
        corners.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    return OrvoFootprint::hullOf(corners);
}

bool boxesOverlap(const OrvoFootprint& a, const OrvoFootprint& b)
{
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

bool insideTray(const OrvoFootprint& f, const QVector3D& area)
{
    return f.xMin() >= -area.x() / 2 && f.xMax() <= area.x() / 2 && f.yMin() >= -area.y() / 2
           && f.yMax() <= area.y() / 2;
}

struct CandidateCase
{
    const char* name;
    QVector3D area;
    QList<OrvoFootprint> obstacles;
    QVector2D expected;
};

void PrintTo(const CandidateCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class PlacerCandidates : public ::testing::TestWithParam<CandidateCase>
{
};

TEST_P(PlacerCandidates, TakesTheFirstFreeCandidateInOrder)
{
    const CandidateCase& c = GetParam();
    const OrvoInstancePlacer::Spot spot = OrvoInstancePlacer::place(boxAt(0, 0, 20, 20), c.obstacles, c.area);
    EXPECT_TRUE(spot.onTray);
    EXPECT_EQ(spot.offset, c.expected) << c.name;
}

// A 20 x 20 model beside a 20 x 20 model at the origin, 4 mm apart: left, then
// right, behind and in front as the tray edge or neighbours rule spots out.
INSTANTIATE_TEST_SUITE_P(
    Placement, PlacerCandidates,
    ::testing::Values(
        CandidateCase{"left", QVector3D(200, 200, 100), {boxAt(0, 0, 20, 20)}, QVector2D(-24, 0)},
        CandidateCase{"right when left is off the tray", QVector3D(200, 200, 100), {boxAt(-80, 0, 20, 20)},
                      QVector2D(-56, 0)},
        CandidateCase{"behind when left and right are off the tray", QVector3D(60, 200, 100),
                      {boxAt(0, 0, 20, 20)}, QVector2D(0, 24)},
        CandidateCase{"in front when only that fits", QVector3D(60, 200, 100),
                      {boxAt(0, 0, 20, 20), boxAt(0, 40, 20, 20)}, QVector2D(0, -24)},
        CandidateCase{"second obstacle when the first is boxed in", QVector3D(200, 200, 100),
                      {boxAt(0, 0, 20, 20), boxAt(-24, 0, 20, 20), boxAt(24, 0, 20, 20), boxAt(0, 24, 20, 20),
                       boxAt(0, -24, 20, 20)},
                      QVector2D(-48, 0)},
        CandidateCase{"right when a neighbour is closer than the gap to the left spot", QVector3D(200, 200, 100),
                      {boxAt(0, 0, 20, 20), boxAt(-46, 0, 20, 20)}, QVector2D(24, 0)},
        CandidateCase{"right when the left spot would touch a neighbour", QVector3D(200, 200, 100),
                      {boxAt(0, 0, 20, 20), boxAt(-44, 0, 20, 20)}, QVector2D(24, 0)}),
    CaseNames::byName);

TEST(OrvoInstancePlacer, AloneStaysCentredOrIsPulledOntoTheTray)
{
    const QVector3D area(100, 60, 150);
    EXPECT_EQ(OrvoInstancePlacer::place(boxAt(0, 0, 20, 20), {}, area).offset, QVector2D(0, 0));
    // The mesh sits right of its position, over the tray's edge.
    EXPECT_EQ(OrvoInstancePlacer::place(boxAt(50, 0, 20, 10), {}, area).offset, QVector2D(-10, 0));
    // Too big for the tray, and nothing to hit: it stays where it is.
    const OrvoInstancePlacer::Spot big = OrvoInstancePlacer::place(boxAt(0, 0, 100, 20), {}, area);
    EXPECT_EQ(big.offset, QVector2D(0, 0));
    EXPECT_TRUE(big.onTray);
}

// Where the tray has no room, or there is no tray, the model stands right of
// the others, clear of all of them, and says so.
TEST(OrvoInstancePlacer, WithoutRoomGoesBesideTheUsedArea)
{
    struct Case
    {
        const char* name;
        OrvoFootprint model;
        QVector3D area;
    };
    const QList<OrvoFootprint> others{boxAt(-30, 0, 30, 50), boxAt(10, -10, 30, 30)};
    for (const Case& c : {Case{"as wide as the tray", boxAt(0, 0, 100, 10), QVector3D(100, 60, 150)},
                          Case{"no spot left", boxAt(0, 0, 40, 40), QVector3D(100, 60, 150)},
                          Case{"unknown printer", boxAt(0, 0, 10, 10), QVector3D()}}) {
        const OrvoInstancePlacer::Spot spot = OrvoInstancePlacer::place(c.model, others, c.area);
        EXPECT_FALSE(spot.onTray) << c.name;
        const OrvoFootprint placed = c.model.translated(spot.offset);
        EXPECT_GE(placed.xMin(), 25.0f + OrvoInstancePlacer::kGap) << c.name;
        for (const OrvoFootprint& o : others)
            EXPECT_TRUE(OrvoInstancePlacer::keepsGap(placed, o)) << c.name;
    }
}

// Two right triangles fit on a tray their boxes could never share: the
// search works on the outlines, not on their boxes.
TEST(OrvoInstancePlacer, OutlinesNestWhereBoxesWouldCollide)
{
    const QVector3D area(50, 50, 100);
    const OrvoFootprint lowerLeft = OrvoFootprint::hullOf({{-20, -20}, {20, -20}, {-20, 20}});
    const OrvoFootprint upperRight = OrvoFootprint::hullOf({{20, 20}, {-20, 20}, {20, -20}});
    const OrvoInstancePlacer::Spot spot = OrvoInstancePlacer::place(upperRight, {lowerLeft}, area);
    ASSERT_TRUE(spot.onTray);
    const OrvoFootprint placed = upperRight.translated(spot.offset);
    EXPECT_TRUE(OrvoInstancePlacer::keepsGap(placed, lowerLeft));
    EXPECT_TRUE(boxesOverlap(placed, lowerLeft));
    EXPECT_TRUE(insideTray(placed, area));
    // The nearest whole-millimetre spot to the centre: 3 mm along each axis
    // leaves 4.24 mm between the long sides.
    EXPECT_EQ(spot.offset, QVector2D(3, 3));
}

// Loads of 2 to 50 models of mixed sizes and shapes, each placed beside the
// ones before: no two come closer than the gap, every one said to be on the
// tray is inside it, and the ones that found no room stand off the tray.
TEST(OrvoInstancePlacer, LoadsOfMixedModelsNeverComeCloserThanTheGap)
{
    const QVector3D area(192, 120, 200);
    for (int count : {2, 3, 7, 15, 30, 50}) {
        std::mt19937 random(1000u + unsigned(count));
        std::uniform_real_distribution<float> size(4.0f, 45.0f);
        std::uniform_real_distribution<float> angle(0.0f, 3.0f);
        std::uniform_int_distribution<int> corners(3, 9);
        std::uniform_real_distribution<float> offCentre(-15.0f, 15.0f);
        QList<OrvoFootprint> placed;
        int offTray = 0;
        for (int i = 0; i < count; ++i) {
            const float s = size(random);
            const OrvoFootprint model =
                i % 3 == 0 ? boxAt(offCentre(random), offCentre(random), s, size(random))
                           : polygonAt(offCentre(random), offCentre(random), s / 2, corners(random), angle(random));
            const OrvoInstancePlacer::Spot spot = OrvoInstancePlacer::place(model, placed, area);
            const OrvoFootprint at = model.translated(spot.offset);
            if (spot.onTray) {
                EXPECT_TRUE(insideTray(at, area)) << count << " models, model " << i;
            } else {
                ++offTray;
            }
            placed.append(at);
        }
        for (int i = 0; i < placed.size(); ++i) {
            for (int j = i + 1; j < placed.size(); ++j) {
                EXPECT_TRUE(OrvoInstancePlacer::keepsGap(placed[i], placed[j]))
                    << count << " models: " << i << " and " << j << " are "
                    << OrvoFootprint::distance(placed[i], placed[j]) << " mm apart";
            }
        }
        if (count <= 7) {
            EXPECT_EQ(offTray, 0) << count << " models fit on the tray";
        }
    }
}

}  // namespace
