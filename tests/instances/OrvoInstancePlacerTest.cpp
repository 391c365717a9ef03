#include "instances/OrvoInstancePlacer.h"

#include "common/CaseNames.h"

#include <gtest/gtest.h>

namespace {

OrvoBoundingBox boxAt(float cx, float cy, float w, float d, float zMin = 0.0f, float zMax = 10.0f)
{
    return OrvoBoundingBox(cx - w / 2, cy - d / 2, zMin, cx + w / 2, cy + d / 2, zMax);
}

OrvoInstancePlacer::RandomSource sequence(QList<quint32> values)
{
    return [values, i = 0]() mutable { return values.at(i++ % values.size()); };
}

OrvoInstancePlacer::RandomSource noRandom()
{
    return [] {
        ADD_FAILURE() << "no random spot expected";
        return 0u;
    };
}

OrvoBoundingBox moved(OrvoBoundingBox b, const QVector2D& by)
{
    b.translate(QVector3D(by.x(), by.y(), 0.0f));
    return b;
}

struct CandidateCase
{
    const char* name;
    QVector3D area;
    QList<OrvoBoundingBox> obstacles;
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
    const QVector2D spot = OrvoInstancePlacer::place(boxAt(0, 0, 20, 20), c.obstacles, c.area, noRandom());
    EXPECT_EQ(spot, c.expected) << c.name;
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
                      QVector2D(-48, 0)}),
    CaseNames::byName);

TEST(OrvoInstancePlacer, TouchingBoxesCountAsOverlapping)
{
    const OrvoBoundingBox a = boxAt(0, 0, 20, 20);
    EXPECT_TRUE(OrvoInstancePlacer::overlaps(a, boxAt(20, 0, 20, 20)));
    EXPECT_FALSE(OrvoInstancePlacer::overlaps(a, boxAt(20.01f, 0, 20, 20)));
    EXPECT_FALSE(OrvoInstancePlacer::overlaps(a, boxAt(0, 0, 20, 20, 10.5f, 20)));

    // The left spot would touch a neighbour exactly 44 mm to the left: refused.
    const QList<OrvoBoundingBox> obstacles{a, boxAt(-44, 0, 20, 20)};
    const QVector2D spot = OrvoInstancePlacer::place(a, obstacles, QVector3D(200, 200, 100), noRandom());
    EXPECT_EQ(spot, QVector2D(24, 0));
}

TEST(OrvoInstancePlacer, StaysCentredOnAnEmptyTrayOrWhenTooBig)
{
    EXPECT_EQ(OrvoInstancePlacer::place(boxAt(0, 0, 20, 20), {}, QVector3D(200, 200, 100), noRandom()),
              QVector2D(0, 0));
    const QList<OrvoBoundingBox> one{boxAt(0, 0, 20, 20)};
    EXPECT_EQ(OrvoInstancePlacer::place(boxAt(0, 0, 200, 20), one, QVector3D(200, 200, 100), noRandom()),
              QVector2D(0, 0));
    // An unknown printer has no build area: nothing moves.
    EXPECT_EQ(OrvoInstancePlacer::place(boxAt(0, 0, 20, 20), one, QVector3D(), noRandom()), QVector2D(0, 0));
}

TEST(OrvoInstancePlacer, RandomSpotIsWholeMillimetresInsideTheTray)
{
    // Too tall for the printer: every candidate fails, the random spot is used.
    const OrvoBoundingBox tall = boxAt(0, 0, 20, 10, 0, 300);
    const QList<OrvoBoundingBox> one{boxAt(0, 0, 20, 20)};
    const QVector3D area(100, 60, 150);
    for (quint32 r : {0u, 1u, 80u, 81u, 12345u, 0xFFFFFFFFu}) {
        const QVector2D spot = OrvoInstancePlacer::place(tall, one, area, sequence({r, r / 2}));
        const OrvoBoundingBox c = moved(tall, spot);
        EXPECT_EQ(spot.x(), std::trunc(spot.x()));
        EXPECT_EQ(spot.y(), std::trunc(spot.y()));
        EXPECT_GE(c.xMin(), -50.0f);
        EXPECT_LE(c.xMax(), 50.0f);
        EXPECT_GE(c.yMin(), -30.0f);
        EXPECT_LE(c.yMax(), 30.0f);
    }
    // Draws map onto [lo, hi] as r mod span: x from -40, y from -25.
    EXPECT_EQ(OrvoInstancePlacer::place(tall, one, area, sequence({0, 0})), QVector2D(-40, -25));
    EXPECT_EQ(OrvoInstancePlacer::place(tall, one, area, sequence({80, 50})), QVector2D(40, 25));
    EXPECT_EQ(OrvoInstancePlacer::place(tall, one, area, sequence({81, 51})), QVector2D(-40, -25));
}

TEST(OrvoInstancePlacer, OffCentreMeshStaysOnTheTray)
{
    // The mesh sits 30 mm right of its position: the whole box must still
    // land inside the tray, on an empty tray and at a random spot alike.
    const OrvoBoundingBox offset(20, -5, 0, 40, 5, 300);
    const QVector3D area(100, 60, 150);
    const OrvoBoundingBox overTheEdge(40, -5, 0, 60, 5, 10);
    EXPECT_EQ(OrvoInstancePlacer::place(overTheEdge, {}, area, noRandom()), QVector2D(-10, 0));

    const QList<OrvoBoundingBox> one{boxAt(0, 0, 20, 20)};
    for (quint32 r : {0u, 7u, 79u, 80u, 1000u}) {
        const OrvoBoundingBox c = moved(offset, OrvoInstancePlacer::place(offset, one, area, sequence({r, r})));
        EXPECT_GE(c.xMin(), -50.0f) << r;
        EXPECT_LE(c.xMax(), 50.0f) << r;
    }
}

TEST(OrvoInstancePlacer, SameSeedSamePlacement)
{
    const OrvoBoundingBox tall = boxAt(0, 0, 20, 10, 0, 300);
    const QList<OrvoBoundingBox> one{boxAt(0, 0, 20, 20)};
    const auto seeded = [] {
        return [s = 7u]() mutable { return s = s * 1103515245u + 12345u; };
    };
    EXPECT_EQ(OrvoInstancePlacer::place(tall, one, QVector3D(100, 60, 150), seeded()),
              OrvoInstancePlacer::place(tall, one, QVector3D(100, 60, 150), seeded()));
}

}  // namespace
