// Editing supports by hand in the real main window: a slab on a stem whose
// underside has a 45-degree chamfer, seen from below and in front. The dome
// shows where a click adds a support; a click adds one, a click on a part
// selects its chain, a rubber band two chains; Up turns a head; five
// diameter steps are one undo step; a foot follows the pointer across the
// tray, and dropped beyond it takes its support along until Undo.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoStartup.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSceneNode.h"
#include "scene/OrvoUniform.h"
#include "supportedit/OrvoHemispheroidIndicator.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoSupportParam.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace MeshFileHelpers;

const QVector4D kEditGreen(0.0f, 0.91372f, 0.0f, 1.0f);
const QVector4D kEditOrangeRed(0.86274f, 0.28235f, 0.07843f, 1.0f);

OrvoSupportManager& editedSupports()
{
    return OrvoSupportManager::instance();
}

IndexedMesh editJoined(IndexedMesh a, const IndexedMesh& b)
{
    const unsigned offset = unsigned(a.vertices.size());
    a.vertices += b.vertices;
    for (unsigned index : b.indices)
        a.indices.append(index + offset);
    return a;
}

// A stem on the tray carrying a slab whose underside lies at z = 10; under
// its front edge (y = -15) a 45-degree chamfer runs down and in to
// (y -9, z 4).
IndexedMesh editChamferedSlab()
{
    IndexedMesh stem = cubeMesh({-3, -3, 0}, {3, 3, 10});
    IndexedMesh slab = cubeMesh({-15, -15, 10}, {15, 15, 13});
    // The chamfer: a prism along x under the slab's front edge whose slope
    // faces (0, -1, -1).
    IndexedMesh prism;
    prism.vertices = {{-15, -15, 10}, {-15, -9, 10}, {-15, -9, 4}, {15, -15, 10}, {15, -9, 10}, {15, -9, 4}};
    prism.indices = {0, 1, 2, 3, 5, 4,   // the ends
                     0, 5, 3, 0, 2, 5,   // the slope
                     1, 4, 5, 1, 5, 2,   // the back, facing +y
                     0, 4, 1, 0, 3, 4};  // the top, against the slab
    return editJoined(editJoined(stem, slab), prism);
}

class SupportEditingInWindow : public MainWindowGLFixture
{
protected:
    void start()
    {
        OrvoSupportParam* param = OrvoSupportParam::instance();
        saved = param->snapshot();
        param->setTiltAngle(0.0f, false);
        param->setConnection(false);
        // Point feet: each foot is a part of its own that can be dragged.
        param->setBaseType(1);
        const QString file = writeFile(dir, QStringLiteral("chamfer.stl"), binaryStl(editChamferedSlab().facets()));
        window = OrvoStartup::startMainWindow(nullptr, {file});
        ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the model arrives";
        ASSERT_NE(view(), nullptr);
        d = view()->privateRecord();
        model = OrvoModelInstanceManager::instance().instanceRecordList().first()->instance.data();
        OrvoModelInstanceManager::instance().selectOnlyWithUndo(model);
        workspace()->onToolBtnToggled(OrvoOperationModes::SUPPORT_MODE, true);
        frame();
        auto* edit = window->findChild<QPushButton*>(QStringLiteral("m_pBtnEditSupport"));
        ASSERT_TRUE(edit);
        edit->click();
        ASSERT_EQ(workspace()->operationMode(), OrvoOperationModes::SUPPORTEDIT_MODE);
        // From below and in front: the underside, the chamfer and the tray.
        d->viewTransform->setRotation(
            QQuaternion::rotationTo(QVector3D(0, -0.6f, -1).normalized(), QVector3D(0, 0, 1)));
        frame();
    }
    void TearDown() override
    {
        OrvoSupportParam* param = OrvoSupportParam::instance();
        param->setTiltAngle(saved.tiltAngle, false);
        param->setConnection(saved.connection);
        param->setBaseType(saved.baseType);
        MainWindowGLFixture::TearDown();
    }

    QUndoStack* undo() const { return workspace()->undoStack(); }

    // How many mm one pixel spans at the point, across the view.
    float pixelAt(const QVector3D& p) const
    {
        const QMatrix4x4 m = view()->windowMatrix();
        const QVector3D w = m.map(p);
        return (m.inverted().map(w + QVector3D(1, 0, 0)) - p).length();
    }
    // Where the ray through the centre of the widget pixel meets the plane
    // through a point with a normal: the surface point that pixel shows.
    QVector3D planePointUnder(const QPoint& pixel, const QVector3D& onPlane, const QVector3D& normal) const
    {
        const QMatrix4x4 toScene = view()->windowMatrix().inverted();
        const float x = float(pixel.x()) + 0.5f;
        const float y = float(view()->height() - pixel.y()) - 0.5f;
        const QVector3D front = toScene.map(QVector3D(x, y, 0.0f));
        const QVector3D back = toScene.map(QVector3D(x, y, 1.0f));
        const float t = QVector3D::dotProduct(onPlane - front, normal) / QVector3D::dotProduct(back - front, normal);
        return front + (back - front) * t;
    }
    void clickAt(const QPoint& p)
    {
        hoverAt(p);
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, p);
    }
    void dragAlong(const QPoint& from, const QPoint& to, int steps = 10)
    {
        hoverAt(from);
        QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(view(), from + (to - from) * i / steps);
        QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, to);
    }
    QVector4D domeColour() const
    {
        const auto& uniforms = d->hemispheroidIndicator->getStateSet()->getUniformList();
        return uniforms.at(QStringLiteral("color")).uniform->getValue().value<QVector4D>();
    }
    SupportInstanceList parts() const
    {
        const spSupportInstanceList list = editedSupports().supportLists().value(model);
        return list ? *list : SupportInstanceList();
    }
    QList<spOrvoSupportPoint> ofType(int type) const
    {
        QList<spOrvoSupportPoint> found;
        for (const spOrvoSupportInstance& part : parts())
            if (part->supportPoint()->type == type)
                found.append(part->supportPoint());
        return found;
    }
    // An empty corner of the view: nothing under it.
    QPoint emptySpot() const { return QPoint(4, 4); }
    // The pointer on the tray plane inside the tray, else the ray's point
    // nearest the origin, as the view's drags take it.
    QVector3D trayAt(const QPoint& p) const
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(view()->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        return view()->trayPointOrClosestAt(&move);
    }
    // Clicks where nothing is: the supports are shown unselected.
    QImage unselectedFrame()
    {
        clickAt(emptySpot());
        hoverAt(emptySpot());
        return frame();
    }

    OrvoSupportParam::Snapshot saved;
    OrvoWorldViewPrivate* d = nullptr;
    OrvoModelInstance* model = nullptr;
};

TEST_F(SupportEditingInWindow, HoverClickSelectTurnAndResizeEachOneUndoStep)
{
    start();
    if (HasFatalFailure())
        return;
    const QVector3D onChamfer(-4, -12, 7);
    const QVector3D onWall(0, -15, 11.5f);

    // Hover: green on the chamfer, orange-red on the vertical front wall.
    hoverAt(widgetPointOf(onWall));
    ASSERT_TRUE(d->hemispheroidIndicator->isVisible());
    EXPECT_EQ(domeColour(), kEditOrangeRed);
    hoverAt(widgetPointOf(onChamfer));
    ASSERT_TRUE(d->hemispheroidIndicator->isVisible());
    EXPECT_EQ(domeColour(), kEditGreen);

    // Click: exactly one support, touching where the pointer is, its foot on the tray.
    hoverAt(emptySpot());
    const QImage without = frame();
    const int steps = undo()->index();
    const QPoint chamferPixel = widgetPointOf(onChamfer);
    clickAt(chamferPixel);
    ASSERT_EQ(ofType(OrvoSupportPoint::TopTouch).size(), 1);
    EXPECT_EQ(undo()->index(), steps + 1);
    // The touch lies on the chamfer where the clicked pixel's centre shows
    // it; a tenth of a pixel covers the float rounding of the ray.
    const QVector3D underPixel = planePointUnder(chamferPixel, onChamfer, QVector3D(0, -1, -1).normalized());
    ASSERT_LE((underPixel - onChamfer).length(), 2.0f * pixelAt(onChamfer)) << "the clicked pixel shows the point";
    EXPECT_LE((ofType(OrvoSupportPoint::TopTouch).first()->startPoint - underPixel).length(),
              0.1f * pixelAt(onChamfer));
    ASSERT_EQ(ofType(OrvoSupportPoint::Foot).size(), 1);
    EXPECT_EQ(ofType(OrvoSupportPoint::Foot).first()->endPoint.z(), 0.0f);
    hoverAt(emptySpot());
    const QImage with = frame();
    EXPECT_NE(with, without) << "the support is drawn";
    undo()->undo();
    EXPECT_TRUE(parts().isEmpty());
    hoverAt(emptySpot());
    EXPECT_EQ(frame(), without) << "undo restores the frame";
    undo()->redo();
    EXPECT_EQ(ofType(OrvoSupportPoint::TopTouch).size(), 1);

    // From the front and a little above the parts are drawn opaque and can
    // be picked: a click on a part highlights its chain.
    d->viewTransform->setRotation(QQuaternion::rotationTo(QVector3D(0, -1, 0.35f).normalized(), QVector3D(0, 0, 1)));
    frame();
    const spOrvoSupportPoint body = ofType(OrvoSupportPoint::Body).first();
    const QVector3D bodyMiddle = (body->startPoint + body->endPoint) * 0.5f;
    clickAt(widgetPointOf(bodyMiddle));
    ASSERT_TRUE(editedSupports().selectedSupports().value(model)) << "the body was hit";
    ASSERT_EQ(editedSupports().selectedSupports().value(model)->size(), 5);
    EXPECT_EQ(body->instance.toStrongRef()->getStateSet(),
              editedSupports().stateSetOf(OrvoSupportManager::Look::Selected));

    // Up turns the selected head by 5 degrees; Undo turns it back.
    const spOrvoSupportPoint head = ofType(OrvoSupportPoint::TopHead).first();
    const QVector3D headDirection = head->direction;
    const int beforeTurn = undo()->index();
    QTest::keyClick(view(), Qt::Key_Up);
    const float turned = qRadiansToDegrees(std::acos(std::clamp(
        QVector3D::dotProduct(head->direction.normalized(), headDirection.normalized()), -1.0f, 1.0f)));
    EXPECT_NEAR(turned, 5.0f, 1e-3f);
    EXPECT_EQ(undo()->index(), beforeTurn + 1);
    undo()->undo();
    EXPECT_NEAR((head->direction - headDirection).length(), 0.0f, 1e-5f);

    // Five diameter steps, then focus out: one undo step.
    auto* diameter = window->findChild<QDoubleSpinBox*>(QStringLiteral("m_Diameter"));
    ASSERT_TRUE(diameter);
    const float radius = body->startRadius;
    const int beforeSize = undo()->index();
    diameter->setFocus();
    for (int i = 0; i < 5; ++i)
        diameter->stepUp();
    Q_EMIT diameter->editingFinished();
    EXPECT_EQ(undo()->index(), beforeSize + 1);
    EXPECT_NEAR(body->startRadius, float(diameter->value() * 0.5), 1e-5f);
    undo()->undo();
    EXPECT_NEAR(body->startRadius, radius, 1e-5f);

    // A foot dragged across the tray follows the pointer; dropped beyond the
    // tray, its whole support goes as one step, and Undo gives it back.
    const spOrvoSupportPoint foot = ofType(OrvoSupportPoint::Foot).first();
    const QVector3D footAt = foot->endPoint;
    const QImage beforeDrag = unselectedFrame();
    const QPoint from = widgetPointOf((foot->startPoint + foot->endPoint) * 0.5f
                                      - QVector3D(0, foot->startRadius * 0.8f, 0));
    hoverAt(from);
    ASSERT_EQ(d->hoveredPart, foot->instance.toStrongRef().data()) << "the foot is under the pointer";
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
    const int beforeDrop = undo()->index();
    const QPoint across = widgetPointOf(footAt + QVector3D(10, -6, 0));
    for (int i = 1; i <= 10; ++i) {
        const QPoint p = from + (across - from) * i / 10;
        QTest::mouseMove(view(), p);
        const QVector3D under = trayAt(p);
        ASSERT_LE(std::abs(under.z()), 1e-5f) << "step " << i << " is over the tray";
        EXPECT_NEAR(foot->endPoint.x(), under.x(), 1e-4f) << "step " << i;
        EXPECT_NEAR(foot->endPoint.y(), under.y(), 1e-4f) << "step " << i;
    }
    ASSERT_GT(std::abs(trayAt(emptySpot()).z()), 1e-5f) << "the empty corner lies beyond the tray";
    QTest::mouseMove(view(), emptySpot());
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, emptySpot());
    EXPECT_TRUE(parts().isEmpty()) << "dropped beyond the tray, the whole support goes";
    EXPECT_EQ(undo()->index(), beforeDrop + 1);
    undo()->undo();
    ASSERT_EQ(parts().size(), 5);
    ASSERT_EQ(ofType(OrvoSupportPoint::Foot).size(), 1);
    EXPECT_LE((ofType(OrvoSupportPoint::Foot).first()->endPoint - footAt).length(), 1e-4f)
        << "the foot is back where the press found it";
    const QImage afterUndo = unselectedFrame();
    EXPECT_EQ(afterUndo, beforeDrag) << "undo restores the frame";

    // A second support; a rubber band over both selects both chains.
    const QVector3D second(6, -12, 7);
    clickAt(widgetPointOf(second));
    ASSERT_EQ(ofType(OrvoSupportPoint::Body).size(), 2);
    QRect band;
    for (const spOrvoSupportPoint& b : ofType(OrvoSupportPoint::Body))
        band |= QRect(widgetPointOf((b->startPoint + b->endPoint) * 0.5f), QSize(1, 1));
    band.adjust(-30, -30, 30, 30);
    dragAlong(band.topLeft(), band.bottomRight());
    ASSERT_TRUE(editedSupports().selectedSupports().value(model));
    EXPECT_EQ(editedSupports().selectedSupports().value(model)->size(), 10);
}

}  // namespace
