/*
 * Drives a view that is never shown and checks the state it keeps: the scene tree, the camera
 * distance and what hangs on it, the tray size, the callbacks and the material colours. Tests call
 * slots or send events straight to the view, then read the result from its private record, so no
 * picture is needed. The view registers itself with managers, tool helpers and a printer registry
 * that all views share. The fixture therefore sets the printer type before it builds a view, and
 * the lifetime test creates two views of its own to see which one the shared objects refer to.
 */
#include "view/OrvoWorldView.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldViewPrivate.h"

#include "common/CaseNames.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoTrayExtents.h"
#include "supportedit/OrvoHemispheroidIndicator.h"
#include "supportedit/OrvoSupportManager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// The event is handled before the call returns. Its position is always (10, 10); the point the
// zoom keeps in place comes from the last moveCursor() instead. A deltaY of 120 is one notch away
// from the user.
void sendWheel(OrvoWorldView& view, int deltaY)
{
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, deltaY), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
}

// Moves with no button down, so the view takes it as hovering and not as a drag.
void moveCursor(OrvoWorldView& view, const QPointF& at)
{
    QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
}

// Gives null for an index out of range, so a missing child shows up as a failed comparison and not
// as a crash.
const OrvoNode* childOf(const OrvoGroup& group, unsigned i)
{
    return i < group.getNumChildren() ? group.getChild(i).data() : nullptr;
}

class WorldViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
        view = std::make_unique<OrvoWorldView>();
        view->resize(800, 600);
        d = view->privateRecord();
    }

    std::unique_ptr<OrvoWorldView> view;
    OrvoWorldViewPrivate* d = nullptr;
};

}  // namespace

// Checks children by index, so the order counts as well as the presence. A node added to the view
// needs its place in the list below.
TEST_F(WorldViewTest, SceneTreeIsBuiltBeforeAnyContext)
{
    const OrvoGroup& top = *d->topGroup;
    ASSERT_EQ(top.getNumChildren(), 3u);
    EXPECT_EQ(childOf(top, 0), d->viewTransform.data());
    EXPECT_EQ(childOf(top, 1), d->dragRect.data());
    EXPECT_EQ(childOf(top, 2), d->dragOutline.data());
    const OrvoGroup& camera = *d->viewTransform;
    const OrvoNode* expected[] = {
        d->sceneRoot.data(),
        d->selectionBox.data(),
        d->tray.data(),
        d->trayIndicator.data(),
        d->pointIndicatorTransform.data(),
        d->dragFill.data(),
        OrvoBoolOperationHelper::instance()->shapeTransform().data(),
        OrvoModeSpliteHelper::instance()->planeTransform().data(),
        d->trackBallTransform.data(),
        d->normalIndicatorTransform.data(),
        d->hemispheroidTransform.data(),
        d->moveIndicator.data(),
        d->scaleIndicator.data(),
    };
    // Stops here if the counts differ, since the loop would then compare the wrong pairs.
    ASSERT_EQ(camera.getNumChildren(), std::size(expected));
    for (unsigned i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(childOf(camera, i), expected[i]) << "camera child " << i;
    EXPECT_EQ(childOf(*d->trackBallTransform, 0), d->trackBall.data());
    EXPECT_EQ(childOf(*d->normalIndicatorTransform, 0), d->normalIndicator.data());
    EXPECT_EQ(childOf(*d->pointIndicatorTransform, 0), d->pointIndicator.data());
    EXPECT_EQ(childOf(*d->hemispheroidTransform, 0), d->hemispheroidIndicator.data());
    // Neither group hangs under another node: topGroup is the root, and imageGroup stays apart
    // from the tree.
    EXPECT_EQ(d->imageGroup->getNumParents(), 0u);
    EXPECT_EQ(d->topGroup->getNumParents(), 0u);
    // The managers place their nodes under this view's scene root.
    EXPECT_EQ(view->modelInstanceManager()->rootGroup(), d->sceneRoot);
    EXPECT_EQ(view->supportManager()->sceneRoot(), d->sceneRoot);
    EXPECT_TRUE(view->isMouseEditing());
}

TEST_F(WorldViewTest, DistanceSetsViewVolumeGadgetsAndLabels)
{
    // Set first, because the width is worked out from it when the distance changes: 285.714 times
    // 2 is 571.428.
    d->aspectRatio = 2.0f;
    view->setCameraDistance(1000);
    // The height grows with the square of the distance: 1000 * 1000 / 3500 is 285.714, and 18 * 18
    // / 3500 gives the 0.09257 below.
    EXPECT_NEAR(d->viewHeight, 285.714f, 1e-3f);
    EXPECT_NEAR(d->viewWidth, 571.428f, 1e-3f);
    // About 0.857 here. The gadgets scale with the view height, which keeps them the same size on
    // screen at any distance.
    const float k = 0.003f * d->viewHeight;
    EXPECT_NEAR(d->trackBallTransform->getScale().x(), k, 1e-5f);
    EXPECT_NEAR(d->moveIndicator->getScale(), k, 1e-5f);
    EXPECT_NEAR(d->rotateCylinderRadius, 25 * k, 1e-4f);
    EXPECT_NEAR(d->normalIndicatorTransform->getScale().z(), d->viewHeight * 3.0f * 0.004f, 1e-4f);
    EXPECT_NEAR(d->hemispheroidTransform->getScale().z(), d->viewHeight * 5.0f * 0.005f, 1e-4f);
    view->setCameraDistance(18);
    EXPECT_NEAR(d->viewHeight, 0.09257f, 1e-5f);

    // The limit itself still counts as near enough: the indicator shows at 450 and is gone at
    // 450.5.
    d->trayIndicatorLimit = 450;
    view->setCameraDistance(450);
    EXPECT_TRUE(d->trayIndicator->isVisible());
    view->setCameraDistance(450.5f);
    EXPECT_FALSE(d->trayIndicator->isVisible());
}

namespace {

struct WheelCase
{
    const char* name;
    float from;
    int delta;
    float to;
};

void PrintTo(const WheelCase& c, std::ostream* os)
{
    CaseNames::printName(c.name, os);
}

class WorldViewWheel : public WorldViewTest, public ::testing::WithParamInterface<WheelCase>
{
};

}  // namespace

// One notch is 15 units, and the result is held between 18 and 3500. From 20 a notch in would give
// 5 and stops at 18; from 3495 a notch out would give 3510 and stops at 3500.
TEST_P(WorldViewWheel, NotchChangesDistanceByFifteenWithinLimits)
{
    const WheelCase& c = GetParam();
    view->applyCameraDistance(c.from);
    sendWheel(*view, c.delta);
    EXPECT_FLOAT_EQ(d->cameraDistance, c.to);
    EXPECT_FLOAT_EQ(d->lastCameraDistance, c.to);
}

INSTANTIATE_TEST_SUITE_P(Notches, WorldViewWheel,
                         ::testing::Values(WheelCase{"TowardsTheUserZoomsOut", 1000, -120, 1015},
                                           WheelCase{"AwayFromTheUserZoomsIn", 1000, 120, 985},
                                           WheelCase{"ClampedAtTheNearest", 20, 120, 18},
                                           WheelCase{"ClampedAtTheFarthest", 3495, -120, 3500}),
                         CaseNames::byName);

TEST_F(WorldViewTest, WheelKeepsThePointUnderTheCursor)
{
    // Set by hand to 800 / 600, so that widths and cursor positions refer to the same proportions.
    d->aspectRatio = float(view->width()) / float(view->height());
    view->applyCameraDistance(1000);
    // Over the view origin: no pan.
    moveCursor(*view, QPointF(view->width() / 2.0, view->height() * 3.0 / 4.0));
    // The view origin lies at the middle of the width and three quarters of the way down, so
    // zooming there must not shift the view.
    sendWheel(*view, 120);
    EXPECT_NEAR(d->viewTransform->getPosition().length(), 0.0f, 1e-4f);

    // At the left edge, same height: half the change of width.
    const float w0 = d->viewWidth;
    // At the left edge the cursor is half a view width from the origin. Going from 985 to 970
    // narrows the view from about 369.6 to 358.4, so the view must pan by half of that, about
    // 5.59, to keep the point in place.
    moveCursor(*view, QPointF(0, view->height() * 3.0 / 4.0));
    sendWheel(*view, 120);
    const QVector3D pan = d->viewTransform->getPosition();
    EXPECT_NEAR(pan.x(), (w0 - d->viewWidth) / 2, 1e-3f);
    EXPECT_NEAR(pan.y(), 0.0f, 1e-3f);
}

// Switching the tray variant changes width and depth, keeps the height, and puts the camera back
// to its home distance, rotation and position.
TEST_F(WorldViewTest, PrinterChangeSetsTrayAndResetsTheCamera)
{
    EXPECT_EQ(d->traySize, QVector3D(192, 120, 180));
    EXPECT_FLOAT_EQ(d->homeDistance, 1000);
    EXPECT_FLOAT_EQ(d->trayIndicatorLimit, 1200);
    EXPECT_EQ(trayExtents().width, 192);
    EXPECT_EQ(trayExtents().depth, 120);
    EXPECT_EQ(trayExtents().height, 180);

    // Distance, position and rotation are all moved off their home values, so that the reset has
    // something to undo.
    view->applyCameraDistance(300);
    d->viewTransform->pan(QVector3D(5, 5, 0));
    d->viewTransform->turn(40);
    view->onSetMiniTray(1);
    EXPECT_EQ(view->trayVariant(), 1);
    EXPECT_EQ(d->traySize, QVector3D(75, 65, 180));
    EXPECT_EQ(trayExtents().width, 75);
    EXPECT_FLOAT_EQ(d->cameraDistance, 1000);
    EXPECT_FLOAT_EQ(d->lastCameraDistance, 1000);
    EXPECT_EQ(d->viewTransform->getRotation(), OrvoWorldViewTransfrom::homeRotation());
    EXPECT_EQ(d->viewTransform->getPosition(), QVector3D());

    view->onSetMiniTray(0);
    EXPECT_EQ(d->traySize, QVector3D(192, 120, 180));
    // The registry reaches the view too.
    view->onSetMiniTray(1);
    // Setting the printer type keeps the chosen variant, so the tray stays at 75 by 65.
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    EXPECT_EQ(d->traySize, QVector3D(75, 65, 180));
}

TEST_F(WorldViewTest, SimpleSlotsStoreAndRepaintOnly)
{
    view->setThickness(0.05f);
    EXPECT_FLOAT_EQ(d->layerThickness, 0.05f);
    view->onCanAddTextToModel(false);
    EXPECT_FALSE(d->textAddArmed);
    // Despite its name the slot passes its argument on to the tray's centre frame: true shows it.
    view->clearTrayVariantFlag(true);
    EXPECT_TRUE(d->tray->centreFrameVisible);
    const unsigned children = d->viewTransform->getNumChildren();
    view->needUpdate();
    EXPECT_EQ(d->viewTransform->getNumChildren(), children);
}

// The view built last holds the shared callbacks. When it dies they must be empty, neither
// pointing at it nor handed back to the older view.
TEST(WorldViewLifetime, DestroyedViewLeavesNoListenerBehind)
{
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    auto survivor = std::make_unique<OrvoWorldView>();
    {
        auto early = std::make_unique<OrvoWorldView>();
        EXPECT_EQ(manager.rootGroup(), early->privateRecord()->sceneRoot);
        early.reset();
        // The later view registered over the survivor's callbacks; the one
        // that died clears only what is its own.
        EXPECT_EQ(manager.rootGroup(), nullptr);
        EXPECT_EQ(manager.drawCallBack(), nullptr);
        EXPECT_EQ(manager.selectedListener(), nullptr);
        EXPECT_EQ(OrvoSupportManager::instance().requestDrawCallBack(), nullptr);
    }
    // Neither the registry nor the manager reaches the dead view.
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    // With a callback of the dead view left in place, these two calls would run into freed memory.
    manager.updateSceneBound();
    manager.updateSelectionBound();
    EXPECT_EQ(survivor->privateRecord()->traySize, QVector3D(192, 120, 180));
    // The tool transforms hang under the live view only.
    EXPECT_EQ(OrvoBoolOperationHelper::instance()->shapeTransform()->getNumParents(), 1u);
    // The helpers outlive every view, so their transforms must lose their last parent along with
    // it.
    survivor.reset();
    EXPECT_EQ(OrvoModeSpliteHelper::instance()->planeTransform()->getNumParents(), 0u);
}

// Selected and hover together pick one of four colours. The writers read the selected flag when
// they are called, so setSelected() has to come first.
TEST_F(WorldViewTest, MaterialWritersFollowTheSelectedFlag)
{
    struct Case
    {
        bool selected;
        bool hover;
        QVector3D colour;
    };
    const Case cases[] = {
        {false, false, QVector3D(97, 155, 168) / 255.0f},
        {true, false, QVector3D(0, 163, 224) / 255.0f},
        {false, true, QVector3D(134, 190, 205) / 255.0f},
        {true, true, QVector3D(0, 186, 255) / 255.0f},
    };
    for (const Case& c : cases) {
        // A new model for each case, so that no uniform from the case before can satisfy the
        // check.
        auto instance = QSharedPointer<OrvoModelInstance>::create();
        instance->setSelected(c.selected);
        if (c.hover)
            view->applyHoverMaterial(instance.data());
        else
            view->applyNormalMaterial(instance.data());
        const OrvoStateSet::UniformList& uniforms = instance->getStateSet()->getUniformList();
        for (const char* name : {"material.ambient", "material.diffuse"}) {
            const auto it = uniforms.find(QString::fromLatin1(name));
            ASSERT_NE(it, uniforms.end()) << name;
            EXPECT_EQ(it->second.uniform->getValue().value<QVector3D>(), c.colour) << name;
            // With neither flag set, an OVERRIDE on the scene root, as the lay flat mode sets it,
            // can still replace the model's colour.
            EXPECT_EQ(it->second.flags & (OrvoStateAttribute::OVERRIDE | OrvoStateAttribute::PROTECTED), 0);
        }
    }
    // Null is accepted and ignored; the test only has to get past this call.
    view->applyNormalMaterial(nullptr);
}
