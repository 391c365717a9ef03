// Automatic arrangement: the score, the footprints and the fit, packing on the
// bed with the real nester, the job and its undo step.
#include "ArrangeTestHelpers.h"
#include "InstancesTestHelpers.h"
#include "common/CaseNames.h"
#include "common/TestEnvironment.h"
#include "instances/OrvoArrangeScore.h"
#include "instances/OrvoArranger.h"
#include "instances/OrvoBedArrangement.h"
#include "instances/OrvoModelLayout.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include <cmath>
#include <cstring>

namespace {

using MeshFileHelpers::IndexedMesh;
using ResultMap = OrvoBedArrangement::ResultMap;

// With the usual 2 mm spacing this bed has room for 190 x 118 mm, far more than the nine 30 x 20
// mm parts packed on it below.
const QSizeF kBed(192.0, 120.0);
const IndexedMesh& partMesh()
{
    // Centred on its origin in x and y, so a part's position is also the centre of its footprint.
    // Built once, on first use.
    static const IndexedMesh mesh = MeshFileHelpers::cubeMesh(QVector3D(-15, -10, 0), QVector3D(15, 10, 10));
    return mesh;
}

// ---- score ----------------------------------------------------------------------

// A 100 x 100 mm bin: area 1e10 µm², norm 1e5 µm.
const ArrangeBox kBin{-50000, -50000, 50000, 50000};

// Counter-clockwise in micrometres, with the first corner repeated at the end to close the
// contour.
ArrangeContour squareContour(qint64 x0, qint64 y0, qint64 side)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
}

// The limit is 2e8 µm² for this bin, and an item exactly on it still counts as small. The 20 mm
// squares below (4e8) are therefore big and the 5 mm squares (2.5e7) small.
TEST(OrvoArrangeScore, TwoPercentOfTheBedIsSmallJustAboveIsBig)
{
    OrvoArrangeScore score(kBin);
    EXPECT_DOUBLE_EQ(score.binArea(), 1e10);
    EXPECT_DOUBLE_EQ(score.norm(), 1e5);
    EXPECT_FALSE(score.isBig(0.02 * 1e10));
    EXPECT_TRUE(score.isBig(0.02 * 1e10 + 1.0));
}

// Boxes are in µm and areas in µm²; the expected score has no unit, as lengths are divided by the
// bin's norm. The area is given apart from the box, so a case can change one without the other.
struct ScoreCase
{
    const char* name;
    std::vector<OrvoArrangeScore::PackedItem> packed;
    ArrangeBox candidate;
    double area;
    double expected;
};

void PrintTo(const ScoreCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class ScoreTable : public ::testing::TestWithParam<ScoreCase>
{
};

// The candidates wait before one more item, so no case is the last one.
TEST_P(ScoreTable, Score)
{
    const ScoreCase& c = GetParam();
    OrvoArrangeScore score(kBin);
    std::vector<ArrangeContour> pile;
    // Only the width of each packed box is used, so the packed items of a case must be square.
    for (const auto& item : c.packed)
        pile.push_back(squareContour(item.box.minX, item.box.minY, item.box.width()));
    score.beforePacking(pile, c.packed, 1);
    // No outline is passed: with an item still to come the score is expected from box and area
    // alone. The last item, further down, does get one.
    const OrvoArrangeScore::Candidate candidate{c.candidate, c.area, nullptr};
    EXPECT_NEAR(score.arrangeScore(candidate, kBin.centre()).first, c.expected, 1e-12);
}

// Worked by hand. A 20 mm square A at (0..20, 0..20) mm is packed; the candidate
// B is an equal square at (20..40, 0..20): touching. Full box (0..40, 0..20),
// centre g = (20, 10); the nearest anchor of B is its top-left or bottom-left
// corner, 10 mm from g; B's centre (30, 10) is 31.6228 mm from the bin centre.
// dist = 0.8 * 0.1 + 0.2 * 0.316228 = 0.1432456; density = sqrt(0.2 * 0.4).
const double kSquare = 20000.0 * 20000.0;
// The lengths are divided by the norm of 100 mm: 10 mm to the nearest anchor gives 0.1, and the
// offset (30, 10) from the bin's centre gives 0.3 and 0.1.
const double kDist = 0.8 * 0.1 + 0.2 * std::sqrt(0.3 * 0.3 + 0.1 * 0.1);
// The full box of 40 x 20 mm over the same norm gives 0.4 and 0.2, so the density is about 0.2828.
// The first case below then comes to 0.4 * 0.1432 + 0.4 * 0.2828, about 0.1704.
const double kDensity = std::sqrt(0.2 * 0.4);

// The alignment term is one minus the share of the common box that the two areas fill: two squares
// of 25e6 µm² fill a box of 10 x 5 mm, 50e6 µm², which leaves 0. An area only 0.1 % larger no
// longer counts as equal and costs the whole 0.2. The small part among big ones is scored by
// distance alone, about 46.5 mm or 0.465.
INSTANTIATE_TEST_SUITE_P(
    OrvoArrangeScore, ScoreTable,
    ::testing::Values(
        ScoreCase{"two equal big parts side by side line up: alignment 0",
                  {{{0, 0, 20000, 20000}, kSquare}},
                  {20000, 0, 40000, 20000},
                  kSquare,
                  0.4 * kDist + 0.4 * kDensity + 0.2 * 0.0},
        ScoreCase{"unequal parts that touch: a hit without alignment",
                  {{{0, 0, 20000, 20000}, kSquare}},
                  {20000, 0, 40000, 20000},
                  kSquare * 1.001,
                  0.4 * kDist + 0.4 * kDensity + 0.2 * 1.0},
        ScoreCase{"small parts only: scored as big against every item",
                  {{{0, 0, 5000, 5000}, 25e6}},
                  {5000, 0, 10000, 5000},
                  25e6,
                  // g = (5, 2.5) mm, nearest anchor 2.5 mm; centre (7.5, 2.5) mm.
                  0.4 * (0.8 * 0.025 + 0.2 * std::sqrt(0.075 * 0.075 + 0.025 * 0.025)) +
                      0.4 * std::sqrt(0.05 * 0.1) + 0.2 * (1.0 - 50e6 / 50e6)},
        ScoreCase{"a small part among big ones keeps to their middle",
                  {{{0, 0, 20000, 20000}, kSquare}},
                  {-30000, -20000, -25000, -15000},
                  25e6,
                  // from (-27.5, -17.5) mm to (10, 10) mm
                  std::sqrt(37.5 * 37.5 + 27.5 * 27.5) / 100.0}),
    CaseNames::byName);

TEST(OrvoArrangeScore, AlignmentNeedsTheBoxesToMeet)
{
    OrvoArrangeScore score(kBin);
    score.beforePacking({squareContour(0, 0, 20000)}, {{{0, 0, 20000, 20000}, kSquare}}, 1);
    const OrvoArrangeScore::Candidate touching{{20000, 0, 40000, 20000}, kSquare, nullptr};
    const OrvoArrangeScore::Candidate apart{{20001, 0, 40001, 20000}, kSquare, nullptr};
    const double scoreTouching = score.arrangeScore(touching, kBin.centre()).first;
    const double scoreApart = score.arrangeScore(apart, kBin.centre()).first;
    EXPECT_NEAR(scoreTouching, 0.4 * kDist + 0.4 * kDensity, 1e-12);
    // No hit: the half-and-half weighting, without alignment. Full box
    // (0..40001, 0..20000) µm, centre (20000, 10000); nearest anchors 1 µm
    // off in x; B's centre (30001, 10000).
    const double dist = 0.8 * std::sqrt(1.0 + 1e8) / 1e5 + 0.2 * std::sqrt(30001.0 * 30001.0 + 1e8) / 1e5;
    // The gap belongs to the common box, which is 40.001 mm wide here, hence 0.40001.
    const double density = std::sqrt(0.2 * 0.40001);
    EXPECT_NEAR(scoreApart, 0.5 * dist + 0.5 * density, 1e-12);
}

// The common box of pile and candidate grows from 100 x 100 mm to 101 x 102 mm. The expected
// addition equals the square of the two overhangs together, (1000 + 2000)^2 in micrometres.
TEST(OrvoArrangeScore, AnOverhangOfOneByTwoMillimetresAddsNineMillion)
{
    OrvoArrangeScore score(kBin);
    // The pile covers the whole bed; the candidate pokes out 1 mm in x, 2 mm in y.
    score.beforePacking({squareContour(-50000, -50000, 100000)}, {{{-50000, -50000, 50000, 50000}, 1e10}}, 1);
    const OrvoArrangeScore::Candidate candidate{{50000, 50000, 51000, 52000}, 2e6, nullptr};
    const auto [plain, full] = score.arrangeScore(candidate, kBin.centre());
    EXPECT_EQ(full.width(), 101000);
    EXPECT_EQ(full.depth(), 102000);
    // Subtracting the plain score leaves the addition alone, so this check does not depend on the
    // weights tested above.
    EXPECT_NEAR(score.objectFunction(candidate) - plain, 9000000.0, 1e-6);
}

// With 0 items left after this one the score changes to perimeters, and these need the outline.
// The candidate holds only a pointer to it, so the contour has to outlive the call.
TEST(OrvoArrangeScore, TheLastItemIsScoredByThePilesWrap)
{
    OrvoArrangeScore score(kBin);
    score.beforePacking({}, {}, 0);
    const ArrangeContour outline = squareContour(0, 0, 10000);
    const OrvoArrangeScore::Candidate candidate{{0, 0, 10000, 10000}, 1e8, &outline};
    // Box perimeter and hull perimeter are both 40 mm: 0.5 * 0.4 + 0.5 * 0.4.
    EXPECT_NEAR(score.arrangeScore(candidate, kBin.centre()).first, 0.4, 1e-12);
}

// ---- footprints and the fit -------------------------------------------------------

struct HullCase
{
    const char* name;
    QList<QVector3D> vertices;
    QList<QPointF> hull;
};

void PrintTo(const HullCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FootprintTable : public ::testing::TestWithParam<HullCase>
{
};

// The snapshot carries vertices and nothing else, so the hull comes from them under the default
// pose. The comparison covers order and starting corner too: the hulls begin at (0, 0), run
// counter-clockwise and repeat the first point.
TEST_P(FootprintTable, Hull)
{
    ArrangeSnapshot entry;
    entry.vertices = QSharedPointer<const QList<QVector3D>>::create(GetParam().vertices);
    EXPECT_EQ(OrvoBedArrangement::instanceFootprint(entry), GetParam().hull);
}

// Heights play no part: the points on one line stay without a hull although one of them lies 5 mm
// up. The NaN and the infinite vertex are dropped singly, and the remaining three still make a
// triangle.
INSTANTIATE_TEST_SUITE_P(
    OrvoBedArrangement, FootprintTable,
    ::testing::Values(
        HullCase{"a square, counter-clockwise and closed, inner points dropped",
                 {{0, 0, 0}, {10, 10, 3}, {3, 4, 9}, {10, 0, 1}, {0, 10, 2}, {5, 5, 5}},
                 {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        HullCase{"collinear points on the sides dropped",
                 {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}, {0, 5, 0}},
                 {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        HullCase{"fewer than three points: empty", {{0, 0, 0}, {1, 1, 1}}, {}},
        HullCase{"all on one line: empty", {{0, 0, 0}, {1, 1, 0}, {2, 2, 5}, {3, 3, 0}}, {}},
        HullCase{"a vertex that is not finite is left out",
                 {{0, 0, 0}, {4, 0, 0}, {NAN, 1, 0}, {0, 4, 0}, {INFINITY, 9, 0}},
                 {{0, 0}, {4, 0}, {0, 4}, {0, 0}}}),
    CaseNames::byName);

TEST(OrvoBedArrangement, FootprintFollowsScaleRotationAndMirror)
{
    // The part is centred on its origin, so the mirroring leaves its outline where it was. A
    // position far from zero would show at once if it entered the footprint.
    ArrangeSnapshot entry = ArrangeTest::snapshotOf(partMesh(), ArrangeTest::copyKey(0), QVector3D(40, 50, 60),
                                                    QQuaternion::fromAxisAndAngle(0, 0, 1, 90), QVector3D(2, 1, 1),
                                                    OrvoModelInstance::MirrorX);
    // Scaled to 60 x 20, turned to 20 x 60; the position does not enter.
    const QList<QPointF> hull = OrvoBedArrangement::instanceFootprint(entry);
    // Four corners and the repeated first one.
    ASSERT_EQ(hull.size(), 5);
    for (const QPointF& p : hull) {
        EXPECT_NEAR(std::fabs(p.x()), 10.0, 1e-4);
        EXPECT_NEAR(std::fabs(p.y()), 30.0, 1e-4);
    }
}

TEST(OrvoBedArrangement, ContoursOutsideThe32BitMicrometreRangeOrWithoutAreaAreNotPacked)
{
    // 3e6 mm are 3e9 µm, above the 32-bit limit of 2147483647.
    EXPECT_TRUE(OrvoBedArrangement::contourOf({{0, 0}, {3e6, 0}, {3e6, 1}, {0, 0}}).empty());
    // 0.0004 mm is 0.4 µm, which floors to 0, so the corners fall together and no area is left.
    EXPECT_TRUE(OrvoBedArrangement::contourOf({{0, 0}, {0.0004, 0}, {0.0004, 0.0004}, {0, 0}}).empty())
        << "all corners in one micrometre";
    // -0.5 µm floors to -1; cutting off the fraction would give 0 and shift the corner inward.
    const ArrangeContour contour = OrvoBedArrangement::contourOf({{-0.0005, 0}, {1, 0}, {1, 1}, {-0.0005, 0}});
    ASSERT_EQ(contour.size(), 4u);
    EXPECT_EQ(contour[0].x, -1) << "floored";
}

struct FitCase
{
    const char* name;
    qint64 width;  // µm
    qint64 depth;
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class FitTable : public ::testing::TestWithParam<FitCase>
{
};

// A 100 x 80 mm bed, 2 mm spacing: room for 98 x 78 mm.
TEST_P(FitTable, Fits)
{
    const FitCase& c = GetParam();
    // The contour starts at the origin instead of being centred on it, so the fit must go by its
    // extent and not by where it stands.
    const ArrangeContour contour{{0, 0}, {c.width, 0}, {c.width, c.depth}, {0, c.depth}, {0, 0}};
    EXPECT_EQ(OrvoBedArrangement::fitsBed(contour, QSizeF(100, 80), 2.0), c.fits);
}

INSTANTIATE_TEST_SUITE_P(OrvoBedArrangement, FitTable,
                         ::testing::Values(FitCase{"bed less spacing exactly", 98000, 78000, true},
                                           FitCase{"one micrometre wider", 98001, 10000, false},
                                           FitCase{"one micrometre deeper", 10000, 78001, false},
                                           FitCase{"small", 10, 10, true}),
                         CaseNames::byName);

// ---- packing on the bed -------------------------------------------------------------

ResultMap arrange(const ArrangeSnapshotList& entries, const QSizeF& bed, double spacing, bool* ok = nullptr,
                  OrvoArranger::StopFunction stop = {})
{
    ResultMap result;
    // The result is handed back after a failure as well, so that a caller can check that it stayed
    // empty.
    const bool arranged = OrvoBedArrangement::arrangeInstancesOnBed(entries, bed, result, spacing, {}, stop);
    if (ok)
        *ok = arranged;
    return result;
}

// `organic` chooses the irregular mesh instead of the rectangular part; both are packed on kBed.
struct PackCase
{
    const char* name;
    int copies;
    double spacing;
    bool organic;
};

void PrintTo(const PackCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class PackTable : public ::testing::TestWithParam<PackCase>
{
};

TEST_P(PackTable, EveryModelOnTheBedApartByTheSpacing)
{
    const PackCase& c = GetParam();
    const IndexedMesh organic = MeshFileHelpers::organicMesh(4000);
    const ArrangeSnapshotList entries = ArrangeTest::copiesOf(c.organic ? organic : partMesh(), c.copies);
    const ResultMap result = arrange(entries, kBed, c.spacing);
    // Each model needs a pose of its own. This comes first because checkPlacement passes over
    // models missing from the result.
    ASSERT_EQ(result.size(), c.copies);
    const ArrangeTest::OracleReport report = ArrangeTest::checkPlacement(entries, result, kBed);
    // checkPlacement counts the first bin only, so a model pushed into a second one shows up here.
    EXPECT_EQ(report.placed, c.copies) << "all in the first bin";
    EXPECT_EQ(report.outsideBed, 0);
    // The packing works in whole micrometres, so the gap measured in millimetres may fall short by
    // one of them.
    EXPECT_GE(report.smallestGap, c.spacing - 0.001) << report.worst.toStdString();
    for (const ArrangeSnapshot& entry : entries) {
        EXPECT_EQ(result.value(entry.instance).rotation, entry.rotation) << "arrangement never turns";
        EXPECT_EQ(result.value(entry.instance).position.z(), entry.position.z());
    }
}

INSTANTIATE_TEST_SUITE_P(OrvoBedArrangement, PackTable,
                         ::testing::Values(PackCase{"nine parts at 2 mm", 9, 2.0, false},
                                           PackCase{"nine parts at 0.5 mm", 9, 0.5, false},
                                           PackCase{"three organic shapes at 2 mm", 3, 2.0, true}),
                         CaseNames::byName);

TEST(OrvoBedArrangement, ASecondBinLandsOnePointTwoBedWidthsToPlusX)
{
    // Two 60 mm squares on a 100 mm bed: one a bin.
    const ArrangeSnapshotList entries =
        ArrangeTest::copiesOf(MeshFileHelpers::cubeMesh(QVector3D(-30, -30, 0), QVector3D(30, 30, 5)), 2);
    const ResultMap result = arrange(entries, QSizeF(100, 100), 2.0);
    ASSERT_EQ(result.size(), 2);
    const QVector3D a = result.value(entries[0].instance).position;
    const QVector3D b = result.value(entries[1].instance).position;
    // Which copy goes to the first bin is left open, so the distance is taken without its sign and
    // the smaller x is the first bin's. 1.2 * 100 mm gives the 120.
    EXPECT_NEAR(std::fabs(b.x() - a.x()), 120.0, 1e-3);
    EXPECT_NEAR(b.y(), a.y(), 1e-3);
    EXPECT_NEAR(std::min(a.x(), b.x()), 0.0, 1e-3) << "the first bin on the bed, centred";
}

TEST(OrvoBedArrangement, AModelThatFitsNoBedIsSetBesideIt)
{
    ArrangeSnapshotList entries = ArrangeTest::copiesOf(partMesh(), 2);
    // At 200 mm the model is longer than the 190 mm the bed leaves. Its origin is not at a corner
    // of the mesh and it is turned by 5 degrees, so the y of its position differs from the lower
    // edge of its box.
    entries[1] = ArrangeTest::snapshotOf(MeshFileHelpers::cubeMesh(QVector3D(0, -5, 0), QVector3D(200, 30, 5)),
                                         ArrangeTest::copyKey(1), QVector3D(7, -40, 3),
                                         QQuaternion::fromAxisAndAngle(0, 0, 1, 5));
    const ResultMap result = arrange(entries, kBed, 2.0);
    ASSERT_TRUE(result.contains(entries[1].instance));
    const InstancePose beside = result.value(entries[1].instance);
    EXPECT_EQ(beside.position.x(), 7.0f);
    EXPECT_EQ(beside.position.z(), 3.0f);
    EXPECT_EQ(beside.rotation, entries[1].rotation);
    // The new position goes into the snapshot itself and placedOutline gets an empty result, so it
    // draws the outline where the snapshot stands.
    ArrangeSnapshot moved = entries[1];
    moved.position = beside.position;
    double lowestY = 1e9;
    for (const QPointF& p : ArrangeTest::placedOutline(moved, {}))
        lowestY = std::min(lowestY, p.y());
    // The bed is centred on the origin: its edge lies at 60 mm, so the box starts at 61.
    EXPECT_NEAR(lowestY, 120.0 / 2 + 1.0, 1e-4) << "its box starts 1 mm beyond the bed's +Y edge";
    EXPECT_TRUE(result.contains(entries[0].instance)) << "the others are packed as ever";
}

TEST(OrvoBedArrangement, PlacementsKeepTheirMicrometres)
{
    ArrangeSnapshotList fitting = ArrangeTest::copiesOf(partMesh(), 1);
    fitting[0].position = QVector3D(1, 2, 4.5f);
    ResultMap result;
    // 230400 µm is 1.2 times the 192 mm bed width, the offset of a second bin. It is added to x
    // only: 230400 - 12345 = 218055 µm, or 218.055 mm. The old x and y are replaced, and the
    // height stays.
    OrvoBedArrangement::storeArrangeResults({{0, -12345, 6789, 0.0}}, 230400, fitting, result);
    const InstancePose pose = result.value(fitting[0].instance);
    EXPECT_NEAR(pose.position.x(), 218.055f, 1e-4f);
    EXPECT_NEAR(pose.position.y(), 6.789f, 1e-4f);
    EXPECT_EQ(pose.position.z(), 4.5f);
}

TEST(OrvoBedArrangement, ModelsWithoutAFootprintKeepTheirPose)
{
    ArrangeSnapshotList entries = ArrangeTest::copiesOf(partMesh(), 1);
    IndexedMesh flat;
    // Three corners with the same y: seen from above the triangle is a line, although it rises in
    // z.
    flat.vertices = {{0, 0, 0}, {10, 0, 0}, {20, 0, 5}};
    flat.indices = {0, 1, 2};
    entries << ArrangeTest::snapshotOf(flat, ArrangeTest::copyKey(1));
    entries << ArrangeTest::snapshotOf(IndexedMesh(), ArrangeTest::copyKey(2));
    const ResultMap result = arrange(entries, kBed, 2.0);
    EXPECT_TRUE(result.contains(entries[0].instance));
    EXPECT_FALSE(result.contains(entries[1].instance)) << "a zero-area outline";
    EXPECT_FALSE(result.contains(entries[2].instance)) << "no vertices";
}

TEST(OrvoBedArrangement, AStopOrAnEmptyBedAppliesNothing)
{
    // A stop must also discard what was already worked out, so the run has several parts that
    // would fit.
    ArrangeSnapshotList entries = ArrangeTest::copiesOf(partMesh(), 6);
    // One that fits no bed would be set beside it: still nothing after a stop.
    entries << ArrangeTest::snapshotOf(MeshFileHelpers::cubeMesh(QVector3D(0, 0, 0), QVector3D(300, 10, 10)),
                                       ArrangeTest::copyKey(6));
    int asked = 0;
    bool ok = true;
    // The function lets the first two questions pass and stops from the third on, so the stop
    // arrives while the work is under way.
    ResultMap result = arrange(entries, kBed, 2.0, &ok, [&asked] { return ++asked > 2; });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(result.isEmpty());
    result = arrange(entries, QSizeF(0, 0), 2.0, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(result.isEmpty()) << "an unknown printer moves nothing";
}

TEST(OrvoArranger, ItemsAreNeverTurned)
{
    // 150 x 10 mm on a 120 x 192 mm bin: it would fit only turned.
    auto arranger = OrvoArranger::create({-60000, -96000, 60000, 96000}, 2000, {}, {});
    ASSERT_TRUE(arranger);
    // The second item is 150 mm long and the bin only 120 mm wide; turned by 90 degrees it would
    // lie within the 192 mm of depth. It must be missing from the bins instead, which leaves one
    // bin with item 0.
    const std::vector<OrvoArranger::Bin> bins =
        arranger->pack({squareContour(0, 0, 20000), {{0, 0}, {150000, 0}, {150000, 10000}, {0, 10000}, {0, 0}}});
    ASSERT_EQ(bins.size(), 1u);
    ASSERT_EQ(bins[0].size(), 1u);
    EXPECT_EQ(bins[0][0].item, 0);
    EXPECT_EQ(bins[0][0].rotation, 0.0);
    EXPECT_FALSE(OrvoArranger::create({0, 0, 0, 100}, 0, {}, {})) << "no packer on an empty bed";
}

// One call per placed item with the number left after it, so three items report 2, 1 and finally
// 0. The callback writes to a local list, which is declared first and so outlives the arranger.
TEST(OrvoArranger, ReportsTheItemsStillToPlace)
{
    std::vector<unsigned> remaining;
    auto arranger = OrvoArranger::create({-50000, -50000, 50000, 50000}, 1000,
                                         [&](unsigned r) { remaining.push_back(r); }, {});
    arranger->pack({squareContour(0, 0, 10000), squareContour(0, 0, 10000), squareContour(0, 0, 10000)});
    EXPECT_EQ(remaining, (std::vector<unsigned>{2, 1, 0}));
}

// ---- the job ----------------------------------------------------------------------

bool sameBytes(const ResultMap& a, const ResultMap& b)
{
    // Comparing the keys first makes sure that the lookup in b finds an entry for each key of a,
    // rather than a default pose.
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        const InstancePose& p = it.value();
        const InstancePose& q = b.value(it.key());
        // The seven floats are copied into arrays so that memcmp sees their bytes and nothing else
        // of the pose. It is stricter than ==, as 0.0 and -0.0 differ.
        const float pa[7] = {p.position.x(), p.position.y(), p.position.z(), p.rotation.scalar(),
                             p.rotation.x(), p.rotation.y(), p.rotation.z()};
        const float qa[7] = {q.position.x(), q.position.y(), q.position.z(), q.rotation.scalar(),
                             q.rotation.x(), q.rotation.y(), q.rotation.z()};
        if (std::memcmp(pa, qa, sizeof pa) != 0)
            return false;
    }
    return true;
}

// The job on a thread of its own, as the workspace runs it.
struct JobFixture
{
    JobFixture()
    {
        // The job is created on the test's thread and has to be handed over from there. Queued
        // calls then run in the event loop of the new thread.
        job.moveToThread(&thread);
        thread.start();
    }
    ~JobFixture()
    {
        // The thread must have ended before the members are destroyed: Qt aborts when a running
        // QThread is deleted, and the job would still be in use. wait() returns once the event
        // loop has left.
        thread.quit();
        thread.wait();
    }
    // Starts a run as the workspace does and waits for its end signal.
    void start(int mode)
    {
        // Called by name through the event loop, so it returns at once and the work happens on the
        // job's thread.
        QMetaObject::invokeMethod(&job, "startAutoArrange", Qt::QueuedConnection, Q_ARG(int, mode));
        // A run ends with one of two signals. `ends` holds the number seen by earlier runs, so a
        // second start waits for a new signal and not for an old one. A timeout fails after 60
        // seconds but leaves only this method.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return finished.count() + cancelled.count() > ends; }, 60000));
        ends = finished.count() + cancelled.count();
    }

    // The order of the members matters: the spies take the address of the job, so it has to be
    // declared before them.
    QThread thread;
    OrvoModelLayout job;
    QSignalSpy finished{&job, &OrvoModelLayout::emitStartLayoutInstances};
    QSignalSpy cancelled{&job, &OrvoModelLayout::cancelTask};
    int ends = 0;
};

TEST(OrvoModelLayout, SpacingKeepsOnlyFinitePositiveValues)
{
    OrvoModelLayout job;
    EXPECT_EQ(job.modelSpacing(), 2.0);
    // Each refused value must leave the default of 2 mm in place, and the valid one afterwards
    // shows that the setter still works.
    for (double ignored : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        job.setModelSpance(ignored);
        EXPECT_EQ(job.modelSpacing(), 2.0) << ignored;
    }
    job.setModelSpance(3.5);
    EXPECT_EQ(job.modelSpacing(), 3.5);
}

TEST(OrvoModelLayout, ASeededOrientingRunGivesTheSamePosesTwice)
{
    JobFixture f;
    IndexedMesh wedge = MeshFileHelpers::wedgeMesh(QVector3D(0, 0, 0), QVector3D(30, 20, 20));
    ArrangeSnapshotList entries = ArrangeTest::copiesOf(wedge, 3);
    // Taking the list from index 3 gives the organic copies the keys 3 and 4, which do not clash
    // with keys 0 to 2 of the wedges. A shared key would merge two models in the result.
    entries << ArrangeTest::copiesOf(MeshFileHelpers::organicMesh(3000), 5).mid(3);
    ResultMap first;
    for (int run = 0; run < 2; ++run) {
        // The seed is set again before each run, so both runs start from the same state.
        f.job.setTiltSeed(77);
        f.job.prepareRun(entries, kBed);
        f.start(OrvoModelLayout::kOrientMode);
        // Makes sure the run finished instead of being cancelled; start() accepts either end.
        ASSERT_EQ(f.finished.count(), run + 1);
        const ResultMap result = f.job.arrangeResult();
        ASSERT_EQ(result.size(), entries.size());
        if (run == 0)
            first = result;
        else
            EXPECT_TRUE(sameBytes(first, result)) << "same scene and seed, same poses byte for byte";
    }
    for (const ArrangeSnapshot& entry : entries) {
        const InstancePose pose = first.value(entry.instance);
        EXPECT_NE(pose.rotation, entry.rotation) << "every model oriented and tilted";
        ArrangeSnapshot placed = entry;
        placed.rotation = pose.rotation;
        placed.position = pose.position;
        ArrangeSnapshot dropped = placed;
        // Dropping a copy of the placed model must not change its height. If it does, the model
        // was floating or sunk into the tray.
        dropped.dropToFloor();
        EXPECT_NEAR(placed.position.z(), dropped.position.z(), 1e-4) << "resting on the tray";
    }
    // The job's spacing was never set here, so its default of 2 mm applies, less one micrometre
    // for rounding.
    const ArrangeTest::OracleReport report = ArrangeTest::checkPlacement(entries, first, kBed);
    EXPECT_EQ(report.outsideBed, 0);
    EXPECT_GE(report.smallestGap, 2.0 - 0.001);
}

TEST(OrvoModelLayout, ArrangingOnlyKeepsRotationAndHeight)
{
    JobFixture f;
    ArrangeSnapshotList entries = ArrangeTest::copiesOf(partMesh(), 4);
    for (int i = 0; i < entries.size(); ++i) {
        // Heights of 3 to 6 mm and turns of 0 to 30 degrees about x leave no two models alike, so
        // a pose given to the wrong model would be noticed.
        entries[i].position = QVector3D(0, 0, 3.0f + i);
        entries[i].rotation = QQuaternion::fromAxisAndAngle(1, 0, 0, 10.0f * i);
    }
    f.job.prepareRun(entries, kBed);
    // Mode 0 packs without orienting, which is why rotation and height must come back unchanged.
    f.start(0);
    const ResultMap result = f.job.arrangeResult();
    ASSERT_EQ(result.size(), entries.size());
    for (const ArrangeSnapshot& entry : entries) {
        EXPECT_EQ(result.value(entry.instance).rotation, entry.rotation);
        EXPECT_EQ(result.value(entry.instance).position.z(), entry.position.z()) << "no drop onto the tray";
    }
}

TEST(OrvoModelLayout, CancelsApplyNothing)
{
    JobFixture f;
    const ArrangeSnapshotList entries = ArrangeTest::copiesOf(partMesh(), 4);
    // The orientation's cancel: the run ends with cancelTask and no result.
    f.job.prepareRun(entries, kBed);
    // The cancel has to follow prepareRun, because the hand-over clears both cancel flags.
    f.job.cancelRedirection();
    f.start(OrvoModelLayout::kOrientMode);
    EXPECT_EQ(f.cancelled.count(), 1);
    EXPECT_EQ(f.finished.count(), 0);
    EXPECT_TRUE(f.job.arrangeResult().isEmpty());
    // The running flag, cleared after the hand-over and before the start.
    f.job.prepareRun(entries, kBed);
    f.job.cancelAutoArrange();
    f.start(0);
    // Unlike the orientation's cancel, this one ends with the normal signal, and only the empty
    // result tells that nothing was arranged.
    EXPECT_EQ(f.finished.count(), 1);
    EXPECT_TRUE(f.job.arrangeResult().isEmpty());
    // Both cleared by the next hand-over.
    f.job.prepareRun(entries, kBed);
    f.start(OrvoModelLayout::kOrientMode);
    EXPECT_EQ(f.job.arrangeResult().size(), entries.size());
}

TEST(OrvoModelLayout, PackingProgressInPercent)
{
    JobFixture f;
    // Connected before the run starts, so that the leading 0 is caught.
    QSignalSpy percents(&f.job, &OrvoModelLayout::emitRedirectedProgress);
    f.job.prepareRun(ArrangeTest::copiesOf(partMesh(), 4), kBed);
    f.start(0);
    QList<int> values;
    for (const QList<QVariant>& args : percents)
        values << args.at(0).toInt();
    // Four models give steps of 25. The last report is 75 and not 100: the end of the run is told
    // by its own signal.
    EXPECT_EQ(values, (QList<int>{0, 25, 50, 75}));
}

// ---- the undo step ------------------------------------------------------------------

struct ArrangeUndoFixture : InstancesTest::ManagerFixture
{
    // The state is taken last, when models and supports are in place; undoing an arrangement has
    // to lead back to exactly this point.
    ArrangeUndoFixture()
    {
        records = InstancesTest::makeRecords(2);
        add(records);
        a = records[0]->instance.data();
        b = records[1]->instance.data();
        partsA = supports.giveSupports(a);
        partsB = supports.giveSupports(b);
        before = InstancesTest::SceneState::of(*this);
    }

    OrvoInstanceRecordList records;
    OrvoModelInstance* a = nullptr;
    OrvoModelInstance* b = nullptr;
    QPair<spOrvoGroup, spSupportInstanceList> partsA;
    QPair<spOrvoGroup, spSupportInstanceList> partsB;
    InstancesTest::SceneState before;
};

TEST(ArrangeUndoStep, ATurnedModelLeavesItsSupportsAndUndoGivesThemBack)
{
    ArrangeUndoFixture f;
    // The tests compare with this count instead of a fixed number, so steps pushed while the
    // fixture was set up do not matter.
    const int steps = f.stack.count();
    ResultMap result;
    result.insert(f.a, {QVector3D(5, 6, 7), QQuaternion::fromAxisAndAngle(1, 0, 0, 90)});
    // The second model keeps its height and attitude and only slides, while the first one also
    // turns. That difference decides what becomes of the supports.
    result.insert(f.b, {QVector3D(-5, -6, f.b->getPosition().z()), f.b->getAttitude()});
    f.manager->arrangeInstances(result);
    ASSERT_EQ(f.stack.count(), steps + 1) << "one step";
    EXPECT_EQ(f.a->getPosition(), QVector3D(5, 6, 7));
    EXPECT_FALSE(f.supports.held.contains(f.a)) << "turned: its supports are dropped";
    EXPECT_EQ(f.supports.held.value(f.b), f.partsB) << "slid: its supports follow";
    f.stack.undo();
    const InstancesTest::SceneState after = InstancesTest::SceneState::of(f);
    EXPECT_TRUE(after == f.before) << after.differences(f.before).toStdString();
    // Compares with the pair handed out by the fixture, so undo has to restore the held supports
    // and not build new ones.
    EXPECT_EQ(f.supports.held.value(f.a), f.partsA) << "the very same group and list";
    f.stack.redo();
    EXPECT_EQ(f.a->getAttitude(), QQuaternion::fromAxisAndAngle(1, 0, 0, 90));
}

TEST(ArrangeUndoStep, AnUnchangedOrStaleResultPushesNothing)
{
    ArrangeUndoFixture f;
    const int steps = f.stack.count();
    ResultMap same;
    same.insert(f.a, {f.a->getPosition(), f.a->getAttitude()});
    f.manager->arrangeInstances(same);
    EXPECT_EQ(f.stack.count(), steps);
    // A model deleted while the job ran is not touched.
    auto gone = InstancesTest::makeModel(QVector3D(5, 5, 5));
    ResultMap stale;
    stale.insert(gone.data(), {QVector3D(50, 50, 50), QQuaternion()});
    f.manager->arrangeInstances(stale);
    EXPECT_EQ(f.stack.count(), steps);
    EXPECT_EQ(gone->getPosition(), QVector3D());
    ResultMap nan;
    // NaN compares unequal to everything, itself included, so the pose differs from the present
    // one and a step is pushed.
    nan.insert(f.a, {QVector3D(NAN, 0, 0), f.a->getAttitude()});
    f.manager->arrangeInstances(nan);
    EXPECT_EQ(f.stack.count(), steps + 1) << "a NaN counts as a change";
}

TEST(ArrangeUndoStep, SnapshotsFollowTheRecordOrderAndLeaveHiddenModelsOut)
{
    ArrangeUndoFixture f;
    // Of three new records only the last is added, after the two of the fixture, so hiding the
    // middle model leaves the first and the third in that order.
    const auto third = InstancesTest::makeRecords(3).mid(2);
    f.add(third);
    f.manager->hideInstancesWithUndo({f.b});
    const ArrangeSnapshotList snapshots = ArrangeSnapshot::ofScene(*f.manager);
    ASSERT_EQ(snapshots.size(), 2);
    EXPECT_EQ(snapshots[0].instance, f.a);
    EXPECT_EQ(snapshots[1].instance, third[0]->instance.data());
    EXPECT_EQ(snapshots[0].position, f.a->getPosition());
    ASSERT_TRUE(snapshots[0].vertices);
    // Eight is the number of a box's corners: the vertices come indexed and not unrolled into
    // three for each triangle.
    EXPECT_EQ(snapshots[0].vertices->size(), 8);
}

}  // namespace
