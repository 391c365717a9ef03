// The tray layouts on boxes standing in for oriented arches: pairs nested
// lying, the row break, mixed scenes, the upright variants and centring.
#include "dental/OrvoDentalLayout.h"

#include "DentalTestHelpers.h"
#include "common/CaseNames.h"
#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoModelInstance.h"

#include <gtest/gtest.h>

#include <QQuaternion>

#include <ostream>

namespace {

// The tray is centred on the origin. Its left edge is at x = -96 and its back edge at y = 60, the
// corner where the lying layouts start.
const QVector3D kTray(192, 120, 200);
const float kTX = kTray.x();
const float kTY = kTray.y();

// The layout works on plain pointers, while the shared pointers in owned keep the models alive, so
// the scene has to outlive the layout. The pointers stay valid as the lists grow, because each
// model is a separate heap object.
struct Scene
{
    QList<QSharedPointer<OrvoModelInstance>> owned;
    QList<OrvoModelInstance*> instances;
    OrvoModelInstance* add(const QVector3D& size)
    {
        owned.append(DentalTest::boxInstance(size));
        instances.append(owned.last().data());
        return owned.last().data();
    }
};

bool isTipped(const OrvoModelInstance& m)
{
    // Tipped onto its side: the model's own up axis lies in the tray plane.
    return std::abs(m.getAttitude().rotatedVector(QVector3D(0, 0, 1)).z()) < 1e-4f;
}

TEST(LyingRows, FiveSimilarArchesAlternateFlatAndTippedAndTheFifthOpensRowTwo)
{
    Scene scene;
    // Falling depths make the sorted order equal the list order, and steps of 1 mm keep neighbours
    // similar enough to be nested.
    for (float depth : {44.0f, 43.0f, 42.0f, 41.0f, 40.0f})
        scene.add(QVector3D(50, depth, 16));
    // The flags mark arches with 0 and other models with 1. The third argument counts the models
    // by flag value, so flags and counts must agree: five zeros give {5, 0, 0}.
    OrvoDentalLayout layout(scene.instances, QVector<int>(5, 0), {5, 0, 0}, kTray);
    layout.buildSortKeys();
    // Widths of each as it is placed, before the next one moves the cursor.
    layout.arrangeRows();
    const QList<OrvoModelInstance*>& m = scene.instances;  // sorted order = list order here
    EXPECT_FALSE(isTipped(*m[0]));
    EXPECT_TRUE(isTipped(*m[1]));
    EXPECT_FALSE(isTipped(*m[2]));
    EXPECT_TRUE(isTipped(*m[3]));
    EXPECT_FALSE(isTipped(*m[4]));
    EXPECT_NEAR(m[0]->getBound().xMin(), -kTX / 2, 1e-3);
    EXPECT_NEAR(m[0]->getBound().yMax(), kTY / 2, 1e-3);
    // The tipped arch starts 11/32 of its width from the corner and ends a full width later, at
    // 43/32. With a width of 32 mm that is 11 + 32 = 43, and with the 2 mm gap the next pair
    // starts 45 mm from the left edge.
    const float afterFirstPair = -kTX / 2 + OrvoDentalLayout::widthOf(*m[1]) * 43 / 32 + 2;
    EXPECT_NEAR(m[2]->getBound().xMin(), afterFirstPair, 1e-3);
    EXPECT_NEAR(m[2]->getBound().yMax(), kTY / 2, 1e-3);
    // The tipped one sits 11/32 of its width right of the corner and a fifth
    // of its depth below it.
    const OrvoBoundingBox tipped = m[1]->getBound();
    EXPECT_NEAR(tipped.xMin(), -kTX / 2 + (tipped.xMax() - tipped.xMin()) * 11 / 32, 1e-3);
    EXPECT_NEAR(tipped.yMax(), kTY / 2 - (tipped.yMax() - tipped.yMin()) / 5, 1e-3);
    EXPECT_NEAR(m[4]->getBound().xMin(), -kTX / 2, 1e-3);
    // The row is as deep as its tipped arch reaches: a fifth of its depth down plus the depth
    // itself. A tipped depth of 40 mm starts 8 mm down and ends at 48, where the next row begins.
    EXPECT_NEAR(m[4]->getBound().yMax(), kTY / 2 - 1.2f * OrvoDentalLayout::depthOf(*m[3]), 1e-3);
    // Tipping changes how far a model reaches below its position, so the layout has to set the
    // height again after turning.
    for (OrvoModelInstance* model : m)
        EXPECT_NEAR(model->getBound().zMin(), 0.0f, 1e-4);
}

TEST(LyingRows, TwoDissimilarArchesLieFlatSideBySide)
{
    Scene scene;
    // The smaller one is added first, so that the list order and the sorted order differ.
    OrvoModelInstance* small = scene.add(QVector3D(50, 30, 16));
    OrvoModelInstance* large = scene.add(QVector3D(50, 40, 16));
    OrvoDentalLayout layout(scene.instances, {0, 0}, {2, 0, 0}, kTray);
    layout.buildSortKeys();
    // The first member of a key is the index in the instance list, so 1 is the larger arch. The
    // positions checked below depend on this order, hence the assertion.
    ASSERT_EQ(layout.sortKeys().first().first, 1) << "the deeper one first";
    layout.arrangeRows();
    EXPECT_FALSE(isTipped(*small));
    EXPECT_FALSE(isTipped(*large));
    // The 10 mm difference in depth rules out nesting; both start at the top of the row with 2 mm
    // between them.
    EXPECT_NEAR(small->getBound().xMin(), large->getBound().xMax() + 2, 1e-3);
    EXPECT_NEAR(small->getBound().yMax(), large->getBound().yMax(), 1e-3);
}

TEST(LyingMixed, OneUnrecognisedModelMakesAMixedSceneWithTheArchesFirst)
{
    Scene scene;
    scene.add(QVector3D(50, 40, 16));
    OrvoModelInstance* other = scene.add(QVector3D(80, 70, 16));
    scene.add(QVector3D(50, 41, 16));
    OrvoDentalLayout layout(scene.instances, {0, 1, 0}, {2, 1, 0}, kTray);
    // A single flag other than 0 is enough to leave the plain rows.
    EXPECT_FALSE(layout.usesRows());
    layout.buildSortKeys();
    const auto keys = layout.sortKeys();
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0].first, 2);
    // Recognised arches get 200 added to their depth: 41 + 200 = 241. That keeps them ahead of the
    // other model, which would come first with its depth of 70.
    EXPECT_NEAR(keys[0].second, 241, 1e-3);
    EXPECT_EQ(keys[1].first, 0);
    EXPECT_EQ(keys[2].first, 1);
    EXPECT_NEAR(keys[2].second, 70, 1e-3) << "no +200 for the model that is no arch";
    layout.arrangeMixed();
    // Not turned; placed by its top-left corner after the pair, 2 mm on.
    EXPECT_TRUE(other->getAttitude().isIdentity());
    // Instance 0 has the smaller depth of the two arches, so it is placed second and is the tipped
    // one that sets the pair's right edge. Its width is read after the layout, when it has been
    // turned.
    const float pairRight = -kTX / 2 + OrvoDentalLayout::widthOf(*scene.instances[0]) * 43 / 32 + 2;
    EXPECT_NEAR(other->getBound().xMin(), pairRight, 1e-3);
}

TEST(LyingCentring, OffsetsByTheRightEdgeAndTheLowestEdge)
{
    Scene scene;
    OrvoModelInstance* m = scene.add(QVector3D(20, 10, 5));
    // The box is 20 x 10 x 5 about its position, so it spans x = -96 to -76 and y = 50 to 60. The
    // x offset is (192 - 20) / 2 = 86, which brings its centre to 0; the y offset is -60 / 2 =
    // -30.
    m->setPosition(QVector3D(-86, 55, 2.5f));
    OrvoDentalLayout layout(scene.instances, {0}, {1, 0, 0}, kTray);
    layout.buildSortKeys();
    // Right edge 20 mm in (R = 20); lowest edge 50 above the centre (B stays 0).
    EXPECT_EQ(layout.rowsCentringOffset(), QVector3D((kTX - 20) / 2, -(kTY / 2) / 2, 0));
    // The lowest edge is now -30.4 - 5 = -35.4. Truncated to -35, it gives a y offset of -(60 -
    // 35) / 2 = -12.5. The sort keys are not rebuilt, so the offset has to read the bounds again.
    m->setPosition(QVector3D(-86, -30.4f, 2.5f));
    // b = -35.4 truncates to B = -35.
    EXPECT_EQ(layout.rowsCentringOffset(), QVector3D((kTX - 20) / 2, -(kTY / 2 - 35) / 2, 0));
}

// ---- upright ----------------------------------------------------------------

struct VariantCase
{
    const char* name;
    int count;
    QVector3D size;
    int variant;
};

void PrintTo(const VariantCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

class UprightVariant : public ::testing::TestWithParam<VariantCase>
{
};

// Standing 50 x 40 x 16 arches are 16 mm thick: 18 mm each with the gap.
TEST_P(UprightVariant, FollowsTheSummedThickness)
{
    Scene scene;
    for (int i = 0; i < GetParam().count; ++i)
        scene.add(GetParam().size);
    OrvoDentalLayout layout(scene.instances, QVector<int>(GetParam().count, 0), {GetParam().count, 0, 0}, kTray);
    EXPECT_EQ(layout.chooseStandingVariant(), GetParam().variant);
    // The thinner of z and x counts, plus a 2 mm gap. Six arches give 6 x 18 = 108; the figures in
    // the case names are 10 higher, so 108 appears there as 118.
    EXPECT_NEAR(layout.thicknessSum(), GetParam().count * (std::min(GetParam().size.z(), GetParam().size.x()) + 2),
                1e-3);
}

// The counts sit on both sides of each threshold. The last two cases have the same sum of 216 and
// differ only in x, 50 against 70, so the depth alone decides between variants 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, UprightVariant,
    ::testing::Values(VariantCase{"six fit one column (118 below 120)", 6, {50, 40, 16}, 0},
                      VariantCase{"seven take one row (136 below 192)", 7, {50, 40, 16}, 1},
                      VariantCase{"ten take one row (190 below 192)", 10, {50, 40, 16}, 1},
                      VariantCase{"eleven take two columns (208 below 224)", 11, {50, 40, 16}, 2},
                      VariantCase{"twelve take two rows (226)", 12, {50, 40, 16}, 3},
                      VariantCase{"twelve too deep take variant 4", 12, {70, 40, 16}, 4}),
    CaseNames::byName);

TEST(Upright, OneColumnTiltsEveryModelBackAndCentresTheGroup)
{
    Scene scene;
    OrvoModelInstance* arch = scene.add(QVector3D(50, 40, 16));
    OrvoModelInstance* other = scene.add(QVector3D(50, 40, 16));
    OrvoDentalLayout layout(scene.instances, {0, 1}, {1, 1, 0}, kTray);
    layout.arrangeUpright();
    // In a quaternion product the right-hand factor acts first: stand up, then turn about y if
    // needed, then tilt. For the arch both turns are about x, which leaves 90 - 20 = 70 degrees.
    const QQuaternion up = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 90);
    const QQuaternion tilt = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), -20);
    const QQuaternion aboutY = QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), -90);
    EXPECT_TRUE(qFuzzyCompare(arch->getAttitude(), tilt * up)) << "a recognised model is not turned about y";
    EXPECT_TRUE(qFuzzyCompare(other->getAttitude(), tilt * aboutY * up));
    OrvoBoundingBox all;
    for (OrvoModelInstance* m : scene.instances) {
        // The group's common box is centred on the tray, not the single models, so their bounds
        // are joined before the middle is checked.
        all.expandBy(m->getBound());
        EXPECT_NEAR(m->getBound().zMin(), 0.0f, 1e-4);
    }
    EXPECT_NEAR((all.xMin() + all.xMax()) / 2, 0.0f, 1e-3);
    EXPECT_NEAR((all.yMin() + all.yMax()) / 2, 0.0f, 1e-3);
    // One column from the top down; tilted in place, the boxes may overlap
    // while the parallel slabs do not.
    EXPECT_GT(arch->getPosition().y(), other->getPosition().y() + 16);
    // An equal x together with the falling y above is what makes this one column.
    EXPECT_NEAR(arch->getPosition().x(), other->getPosition().x(), 1e-4);
}

TEST(Upright, AnEmptySceneDoesNothing)
{
    OrvoDentalLayout layout({}, {}, {}, kTray);
    // Both layouts are called, since neither has a bound to centre by when there are no models.
    layout.arrangeUpright();
    layout.arrangeLying();
    EXPECT_EQ(layout.thicknessSum(), 0.0f);
}

}  // namespace
