// The mouse and keys in the real main window, built by the start-up code
// with a 20 mm and a 10 mm cube among its arguments: drags move, turn and
// scale a cube by exactly what the pointer did, one undo step each; a
// rubber band and a click select; nothing changes while a job would read the
// scene; a wedge's slope is laid on the tray; the layer slider clips.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoDissectionSlider.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoStartup.h"
#include "app/OrvoWorkspaceToolBars.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoRotation.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoTrackBall.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineF>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

using namespace MeshFileHelpers;

constexpr double kPi = 3.14159265358979323846;

OrvoModelInstanceManager& scene()
{
    return OrvoModelInstanceManager::instance();
}

// A turn by angle a about z is stored with scalar cos(a/2) and z sin(a/2), so atan2 yields half
// the angle. With both at 0.7071 the result is 90 degrees. The x and y parts are ignored, so the
// value is the whole turn only for a rotation purely about z.
double aboutZ(const QQuaternion& q)
{
    return 2.0 * std::atan2(double(q.z()), double(q.scalar())) * 180.0 / kPi;
}

double angleBetween(const QVector3D& a, const QVector3D& b)
{
    const double c = double(QVector3D::dotProduct(a.normalized(), b.normalized()));
    // Rounding can put the dot product of two unit vectors just outside -1 to 1, where acos
    // returns NaN. The clamp turns 1.0000001 into an angle of 0.
    return std::acos(std::max(-1.0, std::min(1.0, c))) * 180.0 / kPi;
}

bool cubeColoured(const QColor& c)
{
    // Green plays no part. For example (60, 90, 120) passes, while (90, 90, 120) fails because 120
    // is not above 130.
    return c.blue() > c.red() + 40 && c.blue() > 100;
}

class InputEndToEnd : public MainWindowGLFixture
{
protected:
    void startWith(const QStringList& files)
    {
        window = OrvoStartup::startMainWindow(nullptr, files);
        // Both conditions are needed: a model can already be listed while the job that loads it
        // still runs.
        ASSERT_TRUE(waitFor([&] { return models() == int(files.size()) && idle(); })) << "the models arrive";
        ASSERT_NE(view(), nullptr) << "a GL display gives the real view";
        d = view()->privateRecord();
        frame();
    }

    void startWithCubes()
    {
        startWith({writeFile(dir, QStringLiteral("big.stl"), binaryStl(cubeFacets({0, 0, 0}, {20, 20, 20}))),
                   writeFile(dir, QStringLiteral("small.stl"), binaryStl(cubeFacets({0, 0, 0}, {10, 10, 10})))});
        for (const auto& record : scene().instanceRecordList()) {
            // Height tells the cubes apart, so the order in which they arrive does not matter: 20
            // mm is above the limit of 15 and 10 mm is below it.
            const float side = record->instance->getBound().zMax() - record->instance->getBound().zMin();
            (side > 15 ? big : small) = record->instance.data();
        }
        ASSERT_TRUE(big && small);
    }

    QUndoStack* undo() const { return workspace()->undoStack(); }

    void clickTool(const char* name)
    {
        QPushButton* button = workspace()->toolBars()->button(QLatin1String(name));
        ASSERT_TRUE(button && button->isEnabled()) << name;
        button->click();
    }

    // Scene points projected to pixels hold only for a camera at rest, so this must follow a view
    // button before any widget point is computed.
    void settleCamera()
    {
        ASSERT_TRUE(waitFor([&] { return !d->animationManager->isPlaying(d->cameraAnimation); }, 10000));
        frame();
    }

    QVector3D trayAt(const QPoint& p) const
    {
        // The event is never sent. It only carries the pixel to the view's own pointer-to-tray
        // conversion, which lets the tests predict a drag with the same mapping the view offers.
        QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(view()->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        return view()->trayPointAt(&e);
    }

    // Every event of a drag is timed; the longest is the GUI's stall.
    void timed(const std::function<void()>& event)
    {
        QElapsedTimer clock;
        clock.start();
        event();
        // Nanoseconds become milliseconds, so 2500000 counts as 2.5. The maximum runs over all the
        // drags of one test.
        longestStall = std::max(longestStall, clock.nsecsElapsed() / 1.0e6);
    }

    void drag(const QList<QPoint>& path)
    {
        // The path must not be empty. Its first point is only pressed and each later one is moved
        // to, so the release at the last point adds no travel of its own.
        timed([&] { QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, path.first()); });
        for (qsizetype i = 1; i < path.size(); ++i)
            timed([&] { QTest::mouseMove(view(), path[i]); });
        timed([&] { QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, path.last()); });
    }

    // A straight drag in moves of at most `step` pixels.
    void drag(const QPoint& from, const QPoint& to, int step)
    {
        const QPoint delta = to - from;
        // The longer axis decides the count, rounded up and at least one. For (120, -40) in steps
        // of 40 that is (120 + 39) / 40 = 3 moves, to offsets (40, -13), (80, -26) and (120, -40).
        // Multiplying before dividing makes the last point land exactly on the target. The step
        // must be positive.
        const int steps = std::max(1, (std::max(std::abs(delta.x()), std::abs(delta.y())) + step - 1) / step);
        QList<QPoint> path{from};
        for (int i = 1; i <= steps; ++i)
            path.append(from + QPoint(delta.x() * i / steps, delta.y() * i / steps));
        drag(path);
    }

    // An empty spot of the tray: no model under it.
    QPoint emptySpot() const
    {
        // The first of three spots near the corners without a model wins. The fallback further
        // down is returned without a pick.
        for (const QPoint& p : {QPoint(60, 60), QPoint(view()->width() - 60, 60), QPoint(60, view()->height() - 60)}) {
            if (!view()->pickInstance(p))
                return p;
        }
        return QPoint(5, 5);
    }

    void TearDown() override
    {
        if (longestStall > 0)
            std::cout << "[ stall    ] longest GUI event in the drags: " << longestStall << " ms" << std::endl;
        MainWindowGLFixture::TearDown();
    }

    // These three are borrowed, never deleted here, and stay null until the start helpers have
    // run. They must not be used once the models or the window are gone.
    OrvoWorldViewPrivate* d = nullptr;
    OrvoModelInstance* big = nullptr;
    OrvoModelInstance* small = nullptr;
    double longestStall = 0;
};

TEST_F(InputEndToEnd, AMoveDragFollowsTheTrayPointsAndUndoesToTheSamePicture)
{
    startWithCubes();
    clickTool("LeftToolMove");
    ASSERT_EQ(workspace()->operationMode(), 2);
    const QPoint shift(120, -40);
    // The cube that the move keeps on the tray.
    OrvoModelInstance* cube = nullptr;
    for (OrvoModelInstance* candidate : {small, big}) {
        const OrvoBoundingBox box = candidate->getBound();
        const QPoint from = widgetPointOf(box.center());
        // Predicts where the box centre lands: its present place plus the tray distance between
        // the pointer's two ends.
        const QVector3D moved = box.center() + (trayAt(from + shift) - trayAt(from));
        // Half the cube's width plus 1 mm of margin: 6 for the small cube, 11 for the big one. The
        // whole cube, not just its centre, has to fit. If both fit, the big one is used because it
        // is tried last.
        const float half = (box.xMax() - box.xMin()) / 2 + 1;
        if (std::abs(moved.x()) + half < d->traySize.x() / 2 && std::abs(moved.y()) + half < d->traySize.y() / 2)
            cube = candidate;
    }
    ASSERT_TRUE(cube) << "one of the cubes can move that far";
    scene().selectOnlyWithUndo(cube);
    const QPoint empty = emptySpot();
    // Visiting the cube and then the empty spot leaves the hover state as the loop below leaves
    // it. Without this the reference picture could differ from the later ones by a highlight
    // alone.
    hoverAt(widgetPointOf(cube->getBound().center()));
    hoverAt(empty);
    const QImage still = frame();
    const QVector3D start = cube->getPosition();
    // The same shift is made in 120 small moves and in 3 large ones. Both must end at the same
    // place, so an error that builds up with each event would show.
    for (int step : {1, 40}) {
        SCOPED_TRACE(testing::Message() << "moves of " << step << " px");
        const QPoint from = widgetPointOf(cube->getBound().center());
        ASSERT_EQ(view()->pickInstance(from), cube);
        const QVector3D expected = trayAt(from + shift) - trayAt(from);
        // The tolerance is the tray distance covered by one pixel to the right or down, whichever
        // is larger, since pointer positions are whole pixels.
        const float pixel = std::max((trayAt(from + QPoint(1, 0)) - trayAt(from)).length(),
                                     (trayAt(from + QPoint(0, 1)) - trayAt(from)).length());
        const int steps = undo()->index();
        drag(from, from + shift, step);
        const QVector3D moved = cube->getPosition() - start;
        EXPECT_NEAR(moved.x(), expected.x(), pixel);
        EXPECT_NEAR(moved.y(), expected.y(), pixel);
        EXPECT_EQ(moved.z(), 0.0f);
        EXPECT_EQ(undo()->index(), steps + 1) << "one undo step";
        // The undo also puts the cube back for the next round, which measures from the same start
        // position.
        undo()->undo();
        EXPECT_EQ(cube->getPosition(), start) << "exactly back";
        hoverAt(empty);
        EXPECT_EQ(frame(), still) << "undo gives the earlier frame back, pixel for pixel";
    }
}

TEST_F(InputEndToEnd, TheZRingFromAboveTurnsAQuarterTurnForAQuarterOfItsCircle)
{
    startWithCubes();
    QTest::mouseClick(workspace()->toolBars()->button(QStringLiteral("TopViewBtn")), Qt::LeftButton);
    settleCamera();
    clickTool("LeftToolRot");
    ASSERT_EQ(workspace()->operationMode(), 3);
    scene().selectOnlyWithUndo(big);
    frame();
    const QVector3D centre = scene().selectionBoundingBox().center();
    // The ring's radius in scene units: the ball's own radius plus 1.5, times the scale at which
    // it is shown. It is read once, before the drag, so the path stays a fixed circle.
    const float radius = (d->trackBall->getRadius() + 1.5f) * d->trackBallTransform->getScale().x();
    auto ring = [&](double degrees) {
        const double a = degrees * kPi / 180.0;
        return widgetPointOf(centre + QVector3D(float(radius * std::cos(a)), float(radius * std::sin(a)), 0));
    };
    ASSERT_EQ(view()->pickTrackBall(ring(-135)), int(OrvoTrackBall::AxisZ));
    QList<QPoint> path;
    // From -135 to -45 degrees in steps of 2 gives 46 points: one press and 45 moves, a quarter
    // circle along the side of negative y.
    for (int a = -135; a <= -45; a += 2)
        path.append(ring(a));
    const int steps = undo()->index();
    drag(path);
    const double radiusPixels = double(QLineF(ring(0), ring(180)).length()) / 2;
    // One pixel along a circle of r pixels spans 180 / (pi * r) degrees, about 0.29 for a radius
    // of 200. This is the finest angle the pointer can express there.
    const double onePixel = 180.0 / kPi / radiusPixels;
    EXPECT_NEAR(aboutZ(big->getAttitude()), 90.0, onePixel);
    EXPECT_EQ(undo()->index(), steps + 1);
    undo()->undo();
    EXPECT_EQ(big->getAttitude(), QQuaternion());
}

TEST_F(InputEndToEnd, ASeventyPixelMoveRightDoublesTheCubeOnTheTray)
{
    startWithCubes();
    clickTool("LeftToolSize");
    ASSERT_EQ(workspace()->operationMode(), 4);
    scene().selectOnlyWithUndo(small);
    frame();
    const QVector3D scale = small->getScale();
    const QVector3D position = small->getPosition();
    const QPoint from = widgetPointOf(small->getBound().center());
    // The press has to land on the handle for all axes. On a single-axis handle the x and z ratios
    // below could not both double.
    ASSERT_EQ(view()->pickTrackBall(from), int(OrvoTrackBall::AllAxes));
    const int steps = undo()->index();
    // Two points only, so the whole 70 pixels arrive in a single move.
    drag({from, from + QPoint(70, 0)});
    EXPECT_NEAR(small->getScale().x() / scale.x(), 2.0f, 1e-6f);
    EXPECT_NEAR(small->getScale().z() / scale.z(), 2.0f, 1e-6f);
    EXPECT_NEAR(small->getBound().zMin(), 0.0f, 1e-3f) << "it rests on the tray";
    EXPECT_EQ(undo()->index(), steps + 1);
    undo()->undo();
    // The single undo step has to bring back scale and position together.
    EXPECT_EQ(small->getScale(), scale);
    EXPECT_EQ(small->getPosition(), position);
}

TEST_F(InputEndToEnd, ARubberBandSelectsBothAndAClickOnTheTrayClears)
{
    startWithCubes();
    clickTool("LeftToolMove");
    scene().clearSelectionWithUndo();
    frame();
    QRect both;
    for (OrvoModelInstance* cube : {big, small}) {
        const OrvoBoundingBox box = cube->getBound();
        for (int corner = 0; corner < 8; ++corner) {
            // Bit 0 of the corner number picks x, bit 1 picks y and bit 2 picks z. Corner 5, for
            // instance, is maximum x, minimum y, maximum z.
            const QVector3D p(corner & 1 ? box.xMax() : box.xMin(), corner & 2 ? box.yMax() : box.yMin(),
                              corner & 4 ? box.zMax() : box.zMin());
            // The first union starts from a null rectangle, which QRect ignores. A corner needs a
            // size of one pixel, because a rectangle of size zero would be ignored in the same
            // way.
            both = both.united(QRect(widgetPointOf(p), QSize(1, 1)));
        }
    }
    both.adjust(-15, -15, 15, 15);
    // With the move tool active the drag has to begin off the models, so that it draws a band
    // instead of moving a cube.
    ASSERT_EQ(view()->pickInstance(both.topLeft()), nullptr);
    int steps = undo()->index();
    drag(both.topLeft(), both.bottomRight(), 12);
    EXPECT_EQ(scene().selectedInstances().size(), 2);
    EXPECT_EQ(undo()->index(), steps + 1);

    steps = undo()->index();
    const QPoint empty = emptySpot();
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_TRUE(scene().selectedInstances().isEmpty());
    EXPECT_EQ(undo()->index(), steps + 1);
    // Clearing by a click is an undo step of its own, so taking it back selects both cubes again.
    undo()->undo();
    EXPECT_EQ(scene().selectedInstances().size(), 2);
}

TEST_F(InputEndToEnd, WhileAJobReadsTheSceneDragsArrowsAndDeleteChangeNothing)
{
    startWithCubes();
    clickTool("LeftToolMove");
    scene().selectOnlyWithUndo(small);
    frame();
    // A job's busy state: the view's editing and the menus' keys are off.
    workspace()->disableWorkspaceForJob();
    ASSERT_FALSE(view()->isMouseEditing());
    const QVector3D position = small->getPosition();
    const int steps = undo()->index();
    const QPoint from = widgetPointOf(small->getBound().center());
    drag(from, from + QPoint(60, 20), 10);
    QTest::keyClick(view(), Qt::Key_Right);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_EQ(small->getPosition(), position);
    EXPECT_EQ(models(), 2);
    EXPECT_EQ(undo()->index(), steps);
    workspace()->enableWorkspaceAfterJob();
    // The same key now has an effect, which shows that the earlier standstill came from the busy
    // state and not from a key that never reached the view.
    QTest::keyClick(view(), Qt::Key_Right);
    EXPECT_NE(small->getPosition(), position) << "afterwards the arrows move the selection again";
}

TEST_F(InputEndToEnd, TheLayerSliderClipsTheCubeAboveItsUpperHandle)
{
    startWithCubes();
    scene().selectOnlyWithUndo(big);
    // The manipulator is switched off so that it cannot cover the pixels sampled below.
    view()->setManipulator(false);
    QTest::mouseClick(workspace()->toolBars()->button(QStringLiteral("FrontViewBtn")), Qt::LeftButton);
    settleCamera();
    OrvoDissectionSlider* slider = workspace()->toolBars()->layerSlider();
    const OrvoBoundingBox box = big->getBound();
    // A point at height z in the middle of the face at minimum y, the one that the front view
    // shows.
    auto onFront = [&](float z) {
        return widgetPointOf(QVector3D(box.center().x(), box.yMin(), z));
    };
    QImage picture = frame();
    // Both heights must show the cube first. Otherwise a missing colour later would say nothing
    // about the slider.
    ASSERT_TRUE(cubeColoured(picture.pixelColor(onFront(15))));
    ASSERT_TRUE(cubeColoured(picture.pixelColor(onFront(3))));
    // The value 50 stands for a cut at 5 mm. The probes at 6 and 4 mm lie 1 mm to either side of
    // it.
    slider->setUpperValue(50);
    picture = frame();
    EXPECT_FALSE(cubeColoured(picture.pixelColor(onFront(15)))) << "above 5 mm the cube is cut away";
    EXPECT_FALSE(cubeColoured(picture.pixelColor(onFront(6))));
    EXPECT_TRUE(cubeColoured(picture.pixelColor(onFront(4)))) << "below it stays";
    slider->setUpperValue(slider->maximum());
    picture = frame();
    EXPECT_TRUE(cubeColoured(picture.pixelColor(onFront(15)))) << "the top handle at its end clips nothing";
}

TEST_F(InputEndToEnd, AWedgesSlopeIsLaidOnTheTrayAlsoWhenMirroredInZ)
{
    startWith({writeFile(dir, QStringLiteral("wedge.stl"),
                         binaryStl(wedgeMesh({-10, -10, 0}, {10, 10, 20}).facets()))});
    OrvoModelInstance* wedge = scene().instanceRecordList().first()->instance.data();
    clickTool("LeftToolRot");
    auto* rotation = window->findChild<OrvoRotation*>();
    ASSERT_TRUE(rotation);
    for (int mirror : {0, 4}) {
        SCOPED_TRACE(testing::Message() << "mirror flags " << mirror);
        scene().selectOnlyWithUndo(wedge);
        if (mirror)
            scene().mirrorSelectedWithUndo({wedge}, mirror);
        ASSERT_EQ(wedge->getMirrorFlags(), mirror);
        // A click toggles the button, so it is pressed only when off. It may still be on from the
        // first round.
        if (!rotation->faceSelectButton()->isChecked())
            rotation->faceSelectButton()->click();
        ASSERT_EQ(workspace()->operationMode(), 9);
        QMatrix4x4 flip;
        flip.scale(1, 1, mirror ? -1.0f : 1.0f);
        // The slope's outward normal is (0, 1, 1) before mirroring and (0, 1, -1) after it, scaled
        // to length one.
        const QVector3D slope = flip.mapVector(QVector3D(0, 1, 1)).normalized();
        // Straight at the slope; the middle of the wedge's box lies on it.
        d->viewTransform->setRotation(QQuaternion::rotationTo(slope, QVector3D(0, 0, 1)));
        d->viewTransform->setPosition(QVector3D());
        frame();
        const QPoint p = widgetPointOf(wedge->getBound().center());
        hoverAt(p);
        // Makes sure that the slope, and not a neighbouring face, is under the pointer before the
        // click acts on it.
        ASSERT_LT(angleBetween(d->hoverNormal, slope), 1.0);
        const int steps = undo()->index();
        QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_EQ(undo()->index(), steps + 1);
        // The attitude is applied first and the mirroring after it. In the mirrored round the
        // attitude must therefore turn the normal to +z, which the flip then points down at the
        // tray.
        const QVector3D after = flip.mapVector(wedge->getAttitude().rotatedVector(QVector3D(0, 1, 1)));
        EXPECT_LT(angleBetween(after, QVector3D(0, 0, -1)), 1.0) << "the slope faces the tray";
        EXPECT_NEAR(wedge->getBound().zMin(), 0.0f, 1e-3f);
        // Only the laying is taken back, so the next round starts from an unturned wedge.
        undo()->undo();
    }
}

}  // namespace
