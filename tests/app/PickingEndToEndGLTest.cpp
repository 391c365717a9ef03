// Picking in the real main window, built by the start-up code with two
// binary STLs among its arguments: press selection with its undo steps, the
// hover colour of a surface query, and a hover over a model of two million
// triangles that its ray tree answers without an offscreen pass.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "app/OrvoSceneInfoManager.h"
#include "app/OrvoStartup.h"
#include "core/OrvoMessageBox.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QUndoStack>

#include <memory>

namespace {

using namespace MeshFileHelpers;

OrvoModelInstanceManager& modelManager()
{
    return OrvoModelInstanceManager::instance();
}

class PickingEndToEnd : public MainWindowGLFixture
{
protected:
    // The widget point over a scene point.
    QPoint pointOf(const QVector3D& scene) const
    {
        const QVector3D w = view()->windowMatrix().map(scene);
        return QPoint(int(w.x()), view()->height() - 1 - int(w.y()));
    }

    // Over the top of the instance's bound, most of the way from its centre
    // toward its -x -y corner: clear of the gizmo drawn about a selection.
    QPoint topOf(OrvoModelInstance* instance) const
    {
        const OrvoBoundingBox box = instance->getBound();
        const QVector3D c = box.center();
        const QVector3D half = (box.maximum() - box.minimum()) * 0.5f;
        return pointOf(QVector3D(c.x() - 0.8f * half.x(), c.y() - 0.8f * half.y(), box.maximum().z()));
    }

    // Looking straight down, close enough for the models to fill much of the view.
    void lookDownOn(OrvoModelInstance* a, OrvoModelInstance* b)
    {
        OrvoWorldViewPrivate* d = view()->privateRecord();
        d->viewTransform->setRotation(OrvoCameraAnimation::presetRotation(QVector3D(360, 0, 180)));
        d->viewTransform->setPosition(QVector3D());
        view()->applyCameraDistance(450.0f);
        frame();
        // Shift the picture so the models' middle is the view's middle.
        const QVector3D middle = (a->getBound().center() + b->getBound().center()) * 0.5f;
        QMatrix4x4 camera;
        d->viewTransform->computeLocalToWorldMatrix(camera);
        const QVector3D shown = camera.map(middle);
        d->viewTransform->pan(QVector3D(-shown.x(), -shown.y() + d->viewHeight / 4, 0));
    }

    void pressAt(const QPoint& at, Qt::KeyboardModifiers modifiers)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), QPointF(view()->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        view()->selectInstanceAt(&event);
    }

    QList<OrvoModelInstance*> selected() const { return modelManager().selectedInstances(); }
};

TEST_F(PickingEndToEnd, PressesSelectWithUndoAndHoverFindsTheSurface)
{
    const QString a = writeFile(dir, QStringLiteral("a.stl"), binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(20, 20, 20))));
    const QString b = writeFile(dir, QStringLiteral("b.stl"), binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(20, 20, 20))));
    window = OrvoStartup::startMainWindow(nullptr, {a, b});
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); })) << "both arguments' models arrive";
    ASSERT_NE(view(), nullptr) << "a GL display gives the real view";
    QUndoStack* undo = workspace()->undoStack();
    OrvoModelInstance* modelA = modelManager().instanceRecordList()[0]->instance.data();
    OrvoModelInstance* modelB = modelManager().instanceRecordList()[1]->instance.data();
    modelManager().clearSelectionWithUndo();
    lookDownOn(modelA, modelB);
    const QImage none = frame();
    const QPoint atA = topOf(modelA);
    const QPoint atB = topOf(modelB);
    ASSERT_TRUE(none.rect().contains(atA) && none.rect().contains(atB));

    // A plain press selects A: its pixels turn to the selection colour, B's stay.
    int steps = undo->count();
    pressAt(atA, Qt::NoModifier);
    EXPECT_EQ(selected(), (QList<OrvoModelInstance*>{modelA}));
    EXPECT_EQ(undo->count(), ++steps);
    const QImage withA = frame();
    const QColor before = none.pixelColor(atA);
    const QColor after = withA.pixelColor(atA);
    EXPECT_LT(after.red(), before.red() - 40) << "the selection colour has no red";
    EXPECT_GT(after.blue(), after.green());
    EXPECT_EQ(withA.pixel(atB), none.pixel(atB));

    // Ctrl adds B, Ctrl again takes it off: one step each.
    pressAt(atB, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<OrvoModelInstance*>{modelA, modelB}));
    EXPECT_EQ(undo->count(), ++steps);
    EXPECT_NE(frame().pixel(atB), none.pixel(atB));
    pressAt(atB, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QList<OrvoModelInstance*>{modelA}));
    EXPECT_EQ(undo->count(), ++steps);

    // Undo walks back press by press, to the frame before the first.
    undo->undo();
    EXPECT_EQ(selected(), (QList<OrvoModelInstance*>{modelA, modelB}));
    undo->undo();
    EXPECT_EQ(selected(), (QList<OrvoModelInstance*>{modelA}));
    EXPECT_EQ(frame(), withA);
    undo->undo();
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_EQ(frame(), none);

    // A surface query over B, and B in the hover colour.
    OrvoModelInstance* hovered = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    ASSERT_TRUE(view()->intersectModelPoint(atB, hovered, point, normal, triangle));
    EXPECT_EQ(hovered, modelB);
    EXPECT_NEAR(point.z(), modelB->getBound().maximum().z(), 0.05f) << "on B's top, seen from above";
    view()->applyHoverMaterial(hovered);
    const QImage hover = frame();
    EXPECT_GT(hover.pixelColor(atB).red(), none.pixelColor(atB).red()) << "the hover colour is lighter";
    EXPECT_EQ(hover.pixel(atA), none.pixel(atA));
    view()->applyNormalMaterial(hovered);
    EXPECT_EQ(frame(), none);
}

TEST_F(PickingEndToEnd, AHoverOnTwoMillionTrianglesDrawsNoPassOnceTheTreeIsReady)
{
    const QString small = writeFile(dir, QStringLiteral("small.stl"), binaryStl(cubeFacets(QVector3D(0, 0, 0), QVector3D(10, 10, 10))));
    const QString big = writeFile(dir, QStringLiteral("big.stl"), binaryStl(sphereFacets(2000000, 30.0f)));
    window = OrvoStartup::startMainWindow(nullptr, {small, big});
    ASSERT_TRUE(waitFor([&] { return models() == 2 && idle(); }, 180000)) << "both models arrive";
    ASSERT_NE(view(), nullptr);
    OrvoModelInstance* sphere = modelManager().instanceRecordList()[1]->instance.data();
    auto* mesh = dynamic_cast<OrvoModelData*>(sphere->getChild(0).data());
    ASSERT_NE(mesh, nullptr);
    ASSERT_GT(mesh->triangleCount(), 1900000);
    frame();
    ASSERT_TRUE(waitFor([&] {
        view()->requestRayTrees();
        return mesh->rayTree() != nullptr;
    }, 60000)) << "the tree is built beside the GUI";
    const QVector3D top = sphere->getBound().center() + QVector3D(0, 0, 30);
    const QPoint over = pointOf(top);
    const int passes = view()->pickPassCount();
    OrvoModelInstance* hovered = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    ASSERT_TRUE(view()->intersectModelPoint(over, hovered, point, normal, triangle));
    EXPECT_EQ(hovered, sphere);
    EXPECT_NEAR((point - sphere->getBound().center()).length(), 30.0f, 0.1f) << "on the sphere";
    EXPECT_EQ(view()->pickPassCount(), passes) << "no offscreen pass";
}

}  // namespace
