// What a drag in a shown tray view does to the selected model: the turn
// about a trackball ring on either side of the switch between its two
// planes, the free turn that depends only on where the pointer is, the scale
// by the horizontal motion, the move seen from below the tray, and steps the
// projection cannot place.
#include "InputGLHelpers.h"
#include "PickFixtureHelpers.h"

#include "common/CaseNames.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoTrackBall.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

OrvoModelInstanceManager& dragged()
{
    return OrvoModelInstanceManager::instance();
}

// The turn about Z in degrees.
double degreesAboutZ(const QQuaternion& q)
{
    return 2.0 * std::atan2(double(q.z()), double(q.scalar())) * 180.0 / kPi;
}

bool finite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

class DragMaths : public InputViewFixture
{
protected:
    void SetUp() override
    {
        InputViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        model = box(QVector3D(-10, -10, 0), QVector3D(10, 10, 10));
        ASSERT_TRUE(pickfixture::waitForRayTrees(*view));
        start = undo.index();
    }

    // The camera tilted from straight down by the angle about the screen's
    // horizontal axis (world X).
    void tiltCamera(float degrees)
    {
        d->viewTransform->setRotation(QQuaternion::fromAxisAndAngle(1, 0, 0, -degrees));
        frame();
    }

    // The middle of the Z ring's tube, a little outside the gizmo's radius.
    float ringRadius() const
    {
        return (d->trackBall->getRadius() + 1.5f) * d->trackBallTransform->getScale().x();
    }

    // A point of the Z ring, at the angle from +X counter-clockwise.
    QVector3D ringPoint(double degrees) const
    {
        const QVector3D centre = dragged().selectionBoundingBox().center();
        const float r = ringRadius();
        const double a = degrees * kPi / 180.0;
        return centre + QVector3D(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
    }

    double pixelsPerMillimetre() const
    {
        const QMatrix4x4 w = view->windowMatrix();
        return double((w.map(QVector3D(1, 0, 0)) - w.map(QVector3D(0, 0, 0))).length());
    }

    QSharedPointer<OrvoModelInstance> model;
    int start = 0;
};

TEST_F(DragMaths, TheZRingTurnsByTheAngleSeenFromAboveAndByTheTangentRuleWhenTilted)
{
    view->onOperationModeChanged(2);
    dragged().selectOnlyWithUndo(model.data());
    const struct {
        float tilt;
        bool tangent;
    } views[] = {{0, false}, {15, false}, {25, true}, {40, true}};
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << "tilted " << v.tilt << " degrees");
        tiltCamera(v.tilt);
        const float radius = ringRadius();
        // Off the lines where the other two rings cross the Z ring on screen.
        const QPoint from = widgetPointOf(ringPoint(-60));
        ASSERT_EQ(view->pickTrackBall(from), int(OrvoTrackBall::AxisZ));
        // Half a ring radius to the right on screen, which is world +X.
        const int shift = int(std::lround(0.5 * radius * pixelsPerMillimetre()));
        const int before = undo.index();
        drag(from, from + QPoint(shift, 0), 3);
        EXPECT_EQ(undo.index(), before + 1) << "one step for the drag";
        const double across = shift / pixelsPerMillimetre();
        const double onePixel = 1.0 / (radius * pixelsPerMillimetre()) * 180.0 / kPi;
        if (v.tangent) {
            // 20 degrees per radius of travel across the axis, the radius
            // being the gizmo's.
            EXPECT_NEAR(std::abs(degreesAboutZ(model->getAttitude())), across / d->rotateCylinderRadius * 20.0, 0.5);
        } else {
            // The pointer on the plane through the ring: the angle it swept.
            const double x0 = radius * std::cos(-kPi / 3), y0 = radius * std::sin(-kPi / 3);
            const double swept = std::atan2(-y0 * across, x0 * (x0 + across) + y0 * y0) * 180.0 / kPi;
            EXPECT_NEAR(degreesAboutZ(model->getAttitude()), swept, 2 * onePixel);
        }
        EXPECT_EQ(d->trackBall->getActiveAxis(), int(OrvoTrackBall::AllAxes)) << "the ring lets go";
        EXPECT_TRUE(d->selectionBox->isVisible());
        undoTo(before);
        EXPECT_EQ(model->getAttitude(), QQuaternion());
    }
}

TEST_F(DragMaths, AQuarterTurnAlongTheRingIsAQuarterTurn)
{
    view->onOperationModeChanged(3);
    dragged().selectOnlyWithUndo(model.data());
    tiltCamera(0);
    ASSERT_EQ(view->pickTrackBall(widgetPointOf(ringPoint(-120))), int(OrvoTrackBall::AxisZ));
    pressAt(widgetPointOf(ringPoint(-120)));
    for (int a = -117; a <= -30; a += 3)
        moveTo(widgetPointOf(ringPoint(a)));
    releaseAt(widgetPointOf(ringPoint(-30)));
    const double radiusPixels = (ringPoint(0) - ringPoint(180)).length() * 0.5 * pixelsPerMillimetre();
    EXPECT_NEAR(degreesAboutZ(model->getAttitude()), 90.0, 180.0 / kPi / radiusPixels * 1.5);
}

TEST_F(DragMaths, TheFreeTurnDependsOnlyOnWhereThePointerEnds)
{
    view->onOperationModeChanged(3);
    tiltCamera(0);
    const QPoint from = widgetPointOf(QVector3D(4, 3, 10));
    const QPoint to = from + QPoint(25, -15);
    pressAt(from);
    for (const QPoint& wander : {QPoint(40, 40), QPoint(-30, 10), QPoint(5, -50), QPoint(60, 0)})
        moveTo(from + wander);
    moveTo(to);
    const QQuaternion wandered = model->getAttitude();
    releaseAt(to);
    EXPECT_NE(wandered, QQuaternion());
    undoTo(start);
    ASSERT_EQ(model->getAttitude(), QQuaternion());

    pressAt(from);
    moveTo(to);
    releaseAt(to);
    EXPECT_NEAR(QQuaternion::dotProduct(model->getAttitude(), wandered), 1.0f, 1e-5f);
}

TEST_F(DragMaths, OnlyTheHorizontalMotionScales)
{
    view->onOperationModeChanged(4);
    tiltCamera(0);
    const QPoint from = widgetPointOf(QVector3D(4, 3, 10));
    drag(from, from + QPoint(0, -60), 5);
    EXPECT_EQ(model->getScale(), QVector3D(1, 1, 1)) << "straight up does not scale";
    undoTo(start);

    pressAt(from);
    moveTo(from + QPoint(70, 0));
    releaseAt(from + QPoint(70, 0));
    EXPECT_NEAR(model->getScale().x(), 2.0f, 1e-6f) << "70 pixels right in one step doubles";
    undoTo(start);

    // Ten small steps compound.
    drag(from, from + QPoint(70, 0), 7);
    EXPECT_NEAR(model->getScale().x(), std::pow(1.0f + 7.0f / 70.0f, 10.0f), 1e-4f);
    undoTo(start);

    // A fast move left asks for a negative factor; the manager keeps a
    // small positive one.
    pressAt(from);
    moveTo(from + QPoint(-140, 0));
    releaseAt(from + QPoint(-140, 0));
    EXPECT_NEAR(model->getScale().x(), OrvoModelInstanceManager::kSmallestDragFactor, 1e-6f);
}

TEST_F(DragMaths, FromBelowTheTrayAMoveFollowsTheFallbackPoints)
{
    view->onOperationModeChanged(2);
    lookFrom(QVector3D(180, 0, 0));
    const QPoint from = widgetPointOf(QVector3D(4, 3, 0));
    ASSERT_EQ(view->pickInstance(from), model.data());
    const QPoint to = from + QPoint(30, 12);
    auto trayAt = [this](const QPoint& p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(view->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        return view->trayPointAt(&e);
    };
    const QVector3D expected = trayAt(to) - trayAt(from);
    ASSERT_GT(QVector2D(expected).length(), 1.0f);
    const QVector3D position = model->getPosition();
    drag(from, to, 6);
    const QVector3D moved = model->getPosition() - position;
    EXPECT_NEAR(moved.x(), expected.x(), 1e-3f);
    EXPECT_NEAR(moved.y(), expected.y(), 1e-3f);
    EXPECT_EQ(moved.z(), 0.0f);
}

struct BrokenStepCase
{
    const char* name;
    int mode;
    bool onRing;
};

void PrintTo(const BrokenStepCase& c, std::ostream* out)
{
    CaseNames::printName(c.name, out);
}

const BrokenStepCase kBrokenStepCases[] = {
    {"a tray move", 2, false},
    {"a free turn", 3, false},
    {"a ring turn", 2, true},
};

class BrokenSteps : public DragMaths, public ::testing::WithParamInterface<BrokenStepCase>
{
};

// A projection that gives no finite point (here a broken camera matrix)
// must leave the pose as the last good step left it.
TEST_P(BrokenSteps, LeaveThePoseAlone)
{
    const BrokenStepCase& c = GetParam();
    view->onOperationModeChanged(c.mode);
    dragged().selectOnlyWithUndo(model.data());
    tiltCamera(0);
    const QPoint from = c.onRing ? widgetPointOf(ringPoint(-60)) : widgetPointOf(QVector3D(4, 3, 10));
    pressAt(from);
    moveTo(from + QPoint(10, 5));
    const QVector3D position = model->getPosition();
    const QQuaternion attitude = model->getAttitude();
    const QMatrix4x4 projection = d->projectionMatrix;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    d->projectionMatrix = QMatrix4x4(nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan);
    moveTo(from + QPoint(20, 10));
    EXPECT_EQ(model->getPosition(), position);
    EXPECT_EQ(model->getAttitude(), attitude);
    d->projectionMatrix = projection;
    moveTo(from + QPoint(25, 12));
    releaseAt(from + QPoint(25, 12));
    EXPECT_TRUE(finite(model->getPosition()));
    EXPECT_TRUE(std::isfinite(model->getAttitude().scalar()) && finite(model->getAttitude().vector()));
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenSteps, ::testing::ValuesIn(kBrokenStepCases), CaseNames::byName);

}  // namespace
