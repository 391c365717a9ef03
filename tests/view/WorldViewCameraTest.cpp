/*
 * Checks the camera transform and the tray settings as plain values, with no window or GL context.
 * The camera tests drive a transform through pan, turn, tilt and pivot changes, then judge it by
 * the matrix it computes or the rotation it reports. The tray tests look up settings by model,
 * screen size, variant and configured size, and compare them with a table of expected values.
 */
#include "view/OrvoTraySettings.h"
#include "view/OrvoWorldViewTransfrom.h"

#include "common/CaseNames.h"

#include <QMatrix4x4>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

QMatrix4x4 localOf(const OrvoWorldViewTransfrom& t)
{
    QMatrix4x4 m;
    t.computeLocalToWorldMatrix(m);
    return m;
}

void expectSameCameraMatrix(const QMatrix4x4& a, const QMatrix4x4& b, float tolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << r << "," << c;
}

// The scene's up axis as the camera shows it (screen y).
float upOnScreen(const OrvoWorldViewTransfrom& t)
{
    QMatrix4x4 m = localOf(t);
    // Dropping the translation leaves pure rotation, so a panned camera gives the same answer. The
    // result is 0 when the up axis points straight at the viewer and positive when it leans up the
    // screen.
    m.setColumn(3, QVector4D(0, 0, 0, 1));
    return m.map(QVector3D(0, 0, 1)).y();
}

QQuaternion topRotation()
{
    // A 360 degree turn is no rotation, but its quaternion has scalar cos(180) = -1, so the
    // product is the negated form of the plain 180 degree turn. Comparisons by component see that
    // sign.
    return QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 360)
           * QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), 180);
}

}  // namespace

TEST(WorldViewTransfromCamera, PivotKeepsThePictureAndLaterTurnsPivotAboutThePoint)
{
    OrvoWorldViewTransfrom view;
    // The view is panned and turned before the pivot is set, so keeping the picture takes a real
    // compensating offset.
    view.pan(QVector3D(3, -2, 0));
    view.turn(30);
    const QMatrix4x4 before = localOf(view);
    const QVector3D pivot(10, 20, 5);
    view.setRotationCentre(pivot);
    expectSameCameraMatrix(localOf(view), before);
    const QVector3D pivotOnScreen = localOf(view).map(pivot);
    view.turn(40);
    view.tilt(-10);
    const QVector3D after = localOf(view).map(pivot);
    EXPECT_NEAR((after - pivotOnScreen).length(), 0.0f, 1e-3f);
}

TEST(WorldViewTransfromCamera, TiltNeverTurnsTheUpAxisPastTheScreen)
{
    OrvoWorldViewTransfrom view;
    view.setRotation(topRotation());
    // Straight above: the up axis points at the viewer.
    EXPECT_NEAR(upOnScreen(view), 0.0f, 1e-5f);
    const QQuaternion top = view.getRotation();
    // From the top, a tilt by a puts the up axis at screen y = -sin(a): +20 would give -0.34, past
    // the screen plane, and is refused, while -20 gives +0.34 and is applied whole.
    view.tilt(20);
    EXPECT_EQ(view.getRotation(), top) << "ten halvings all fail, nothing changes";
    view.tilt(-20);
    const QQuaternion expected = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), -20) * top;
    EXPECT_NEAR((view.getRotation() - expected).length(), 0.0f, 1e-6f) << "applied in full";

    OrvoWorldViewTransfrom home;
    const QQuaternion start = home.getRotation();
    home.tilt(5);
    const QQuaternion full = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 5) * start;
    EXPECT_NEAR((home.getRotation() - full).length(), 0.0f, 1e-6f);
    EXPECT_GT(upOnScreen(home), 0.0f);
}

TEST(WorldViewTransfromCamera, TurnSpinsAboutTheSceneVertical)
{
    OrvoWorldViewTransfrom view;
    const QVector3D upBefore = localOf(view).map(QVector3D(0, 0, 1));
    view.turn(73);
    const QVector3D upAfter = localOf(view).map(QVector3D(0, 0, 1));
    EXPECT_NEAR((upAfter - upBefore).length(), 0.0f, 1e-5f);
    EXPECT_GT((localOf(view).map(QVector3D(1, 0, 0)) - QVector3D(1, 0, 0)).length(), 0.1f);
}

TEST(WorldViewTransfromCamera, SetRotationAndResetClearPivotAndBakedTurns)
{
    OrvoWorldViewTransfrom view;
    view.setRotationCentre(QVector3D(5, 5, 5));
    view.turn(15);
    view.pan(QVector3D(1, 2, 3));
    const QQuaternion q = QQuaternion::fromAxisAndAngle(QVector3D(0, 1, 0), 33);
    view.setRotation(q);
    EXPECT_EQ(view.getRotationCentre(), QVector3D());
    EXPECT_TRUE(view.getBakedMatrix().isIdentity());
    // Setting a rotation drops the pivot and the baked matrix but keeps the pan; resetView below
    // returns the position to the origin too.
    EXPECT_EQ(view.getPosition(), QVector3D(1, 2, 3));
    view.resetView();
    EXPECT_EQ(view.getRotation(), OrvoWorldViewTransfrom::homeRotation());
    EXPECT_EQ(view.getPosition(), QVector3D());
    EXPECT_TRUE(view.getBakedMatrix().isIdentity());
}

namespace {

struct TrayCase
{
    const char* name;
    QString model;
    QString screenSize;
    int variant;
    QVector3D configured;
    QVector3D size;
    float marginX;
    float marginY;
    float homeDistance;
    float labelLimit;
};

// Google Test finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as TrayCase.
void PrintTo(const TrayCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

class TraySettingsTable : public ::testing::TestWithParam<TrayCase>
{
};

const QVector3D kTolk(192, 120, 180);
const QVector3D kSmall(120.96f, 68.04f, 150);

}  // namespace

TEST_P(TraySettingsTable, PrinterGivesTrayAndCamera)
{
    const TrayCase& c = GetParam();
    const OrvoTraySettings s = OrvoTraySettings::forPrinter(c.model, c.screenSize, c.variant, c.configured);
    EXPECT_EQ(s.size, c.size);
    EXPECT_FLOAT_EQ(s.gridSpacing, 10.0f);
    EXPECT_FLOAT_EQ(s.marginX, c.marginX);
    EXPECT_FLOAT_EQ(s.marginY, c.marginY);
    EXPECT_FLOAT_EQ(s.homeDistance, c.homeDistance);
    EXPECT_FLOAT_EQ(s.labelLimit, c.labelLimit);
}

TEST(TraySettings, ExtentsAreTheWholeMillimetres)
{
    OrvoTraySettings s;
    s.size = QVector3D(120.96f, 68.04f, 150.0f);
    const OrvoTrayExtents e = s.extents();
    // Fractions are cut off, not rounded: 120.96 gives 120, where rounding would give 121.
    EXPECT_EQ(e.width, 120);
    EXPECT_EQ(e.depth, 68);
    EXPECT_EQ(e.height, 150);
}

// In these rows the screen size picks the camera distances, 780 and 900 for 5.5 and 1000 and 1200
// for 8.9. Variant 1 of TOLK and TOLK E shrinks the tray to 75 x 65 but keeps the configured
// height, 180 or 150. Variant 2 of TOLK and variant 1 of MERV LITE keep the configured size.
INSTANTIATE_TEST_SUITE_P(
    Printers, TraySettingsTable,
    ::testing::Values(
        TrayCase{"LargeClassUsesItsValues", "TOLK", "8.9", 0, kTolk, kTolk, 6, 10, 1000, 1200},
        TrayCase{"SmallClassUsesItsValues", "ANY", "5.5", 0, kSmall, kSmall, 4.02f, 10.48f, 780, 900},
        TrayCase{"MervLiteMarginsInAnyClass", "MERV LITE", "5.5", 1, kSmall, kSmall, 5.3f, 1.4f, 780, 900},
        TrayCase{"MervLiteMarginsLargeClass", "MERV LITE", "8.9", 0, kTolk, kTolk, 5.3f, 1.4f, 1000, 1200},
        TrayCase{"TolkMiniTray", "TOLK", "8.9", 1, kTolk, QVector3D(75, 65, 180), 7.5f, 2.5f, 1000, 1200},
        TrayCase{"TolkOtherVariantKeepsConfigured", "TOLK", "8.9", 2, kTolk, kTolk, 6, 10, 1000, 1200},
        TrayCase{"TolkEVariantZeroOwnMargins", "TOLK E", "5.5", 0, kSmall, kSmall, 5, 10, 780, 900},
        TrayCase{"TolkEMiniTray", "TOLK E", "5.5", 1, kSmall, QVector3D(75, 65, 150), 7.5f, 2.5f, 780, 900},
        TrayCase{"UnknownPrinterEmptyTray", "", "5.5", 0, QVector3D(), QVector3D(), 4.02f, 10.48f, 780, 900}),
    CaseNames::byName);
