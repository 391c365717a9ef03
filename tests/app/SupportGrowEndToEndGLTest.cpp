// Growing supports by hand in the real main window, with the Advanced edit
// mode set in-process (the edit panel keeps its mode box hidden): real mouse
// and key events on the world view. The model is a pyramid standing on its
// apex, its faces chamfered 45 degrees below the horizontal, seen from 20
// degrees above the tray so that a face and the tray in front of it show.
#include "MainWindowGLHelpers.h"
#include "MeshFileHelpers.h"
#include "SupportShapes.h"

#include "app/OrvoMainWidget.h"
#include "app/OrvoOperationModes.h"
#include "app/OrvoStartup.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSceneNode.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoSupportParam.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QUndoStack>

namespace {

using namespace MeshFileHelpers;

OrvoSupportManager& growManager()
{
    return OrvoSupportManager::instance();
}

// Every listed and free part's record, with the identity of its links.
QByteArray growRecordBytes()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const auto writeList = [&](const spSupportInstanceList& list) {
        for (const spOrvoSupportInstance& part : *list) {
            const spOrvoSupportPoint r = part->supportPoint();
            out << quintptr(part.data()) << quintptr(part->modelInstance()) << r->type << r->startPoint
                << r->endPoint << r->startRadius << r->endRadius << r->direction << r->length
                << quintptr(r->successor.toStrongRef().data()) << qint32(r->predecessors.size())
                << qint32(r->braces.size()) << qint32(r->bracedBodies.size());
        }
    };
    for (auto it = growManager().supportLists().cbegin(); it != growManager().supportLists().cend(); ++it) {
        out << quintptr(it.key());
        writeList(it.value());
    }
    writeList(growManager().freeSupports());
    return bytes;
}

class SupportGrowEndToEnd : public MainWindowGLFixture
{
protected:
    void SetUp() override
    {
        MainWindowGLFixture::SetUp();
        saved = OrvoSupportParam::instance()->snapshot();
    }
    void TearDown() override
    {
        OrvoSupportParam::instance()->setMode(saved.mode);
        OrvoSupportParam::instance()->setLittleSupport(saved.littleSupport);
        MainWindowGLFixture::TearDown();
    }


    void start()
    {
        const QString file = writeFile(dir, QStringLiteral("chamfer.stl"),
                                       binaryStl(SupportShapes::invertedPyramid(15, 15).facets()));
        window = OrvoStartup::startMainWindow(nullptr, {file});
        ASSERT_TRUE(waitFor([&] { return models() == 1 && idle(); })) << "the model arrives";
        model = OrvoModelInstanceManager::instance().instanceRecordList().first()->instance.data();
        OrvoModelInstanceManager::instance().selectOnlyWithUndo(model);
        workspace()->onToolBtnToggled(OrvoOperationModes::SUPPORT_MODE, true);
        auto* edit = window->findChild<QPushButton*>(QStringLiteral("m_pBtnEditSupport"));
        ASSERT_TRUE(edit);
        edit->click();
        ASSERT_EQ(workspace()->operationMode(), OrvoOperationModes::SUPPORTEDIT_MODE);
        OrvoSupportParam::instance()->setMode(1);
        OrvoSupportParam::instance()->setLittleSupport(false);
        lookFrom(kFromSide);
        undo = workspace()->undoStack();
    }

    // The camera's turn about x: 20 degrees above the horizontal, or 30
    // degrees from straight above.
    static constexpr float kFromSide = 290.0f;
    static constexpr float kFromAbove = 330.0f;

    // The model's middle in the middle of the view.
    void lookFrom(float angle)
    {
        OrvoWorldViewPrivate* d = view()->privateRecord();
        d->viewTransform->setRotation(OrvoCameraAnimation::presetRotation(QVector3D(angle, 0, 180)));
        d->viewTransform->setPosition(QVector3D());
        // The view's extent grows with the square of the distance: about
        // four pixels to the millimetre here, the model at the middle.
        view()->applyCameraDistance(760.0f);
        frame();
    }

    QPoint pointOf(const QVector3D& scene) const
    {
        const QVector3D w = view()->windowMatrix().map(scene);
        return QPoint(int(std::lround(w.x())), view()->height() - 1 - int(std::lround(w.y())));
    }
    // The scene point under a widget point on the tray plane.
    QVector3D trayAt(const QPoint& at) const
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(view()->mapToGlobal(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        return view()->trayPointOrClosestAt(&event);
    }

    void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(view()->mapToGlobal(at)), button, held, modifiers);
        QApplication::sendEvent(view(), &event);
    }
    void hover(const QPoint& at) { mouse(QEvent::MouseMove, at, Qt::NoButton); }
    void press(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        hover(at);
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    }
    // Steps of a few pixels, as a hand moves, from one point to another.
    void dragTo(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const int steps = 12;
        for (int i = 1; i <= steps; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton, modifiers);
    }
    void release(const QPoint& at) { mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void key(QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(type, k, modifiers);
        QApplication::sendEvent(view(), &event);
    }

    // A point of the chamfer facing the camera, two thirds of the way up.
    QVector3D underside() const
    {
        const OrvoBoundingBox box = model->getBound();
        return QVector3D(box.center().x(), box.center().y() + 10.0f, box.minimum().z() + 10.0f);
    }

    // Parts of the model's support list, none when it has no list.
    int listed() const
    {
        const spSupportInstanceList list = growManager().supportLists().value(model);
        return list ? int(list->size()) : 0;
    }

    // A tray column grown with Alt from the tray point under `at` up to the
    // pointer at `top`.
    void growColumn(const QPoint& at, const QPoint& top)
    {
        key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        press(at, Qt::AltModifier);
        dragTo(at, top, Qt::AltModifier);
        release(top);
        key(QEvent::KeyRelease, Qt::Key_Alt);
    }

    OrvoModelInstance* model = nullptr;
    QUndoStack* undo = nullptr;
    OrvoSupportParam::Snapshot saved{};
};

TEST_F(SupportGrowEndToEnd, DrawnFromTheChamferToTheTrayIsOneStepAndEscapeLeavesNoTrace)
{
    start();
    ASSERT_GT(view()->privateRecord()->sceneRoot->getViewDirection().y(), 0.5f) << "the camera faces the chamfer";
    ASSERT_TRUE(view()->rect().contains(pointOf(underside())));
    const QPoint empty(5, 5);
    hover(empty);
    const QImage before = frame();
    const QByteArray bytesBefore = growRecordBytes();
    const int index = undo->index();

    // Press on the chamfer, drag down to the tray in front of it.
    const QPoint onModel = pointOf(underside());
    const QPoint onTray = pointOf(QVector3D(underside().x(), underside().y() + 14.0f, 0.0f));
    press(onModel);
    ASSERT_EQ(growManager().dragState(), 1) << "the press on the chamfer starts a grow";
    dragTo(onModel, onTray);
    const QVector3D trayPoint = trayAt(onTray);
    release(onTray);
    EXPECT_EQ(undo->index(), index + 1) << "the release commits one step";
    ASSERT_EQ(listed(), 5) << "touch point, head, joint, body and foot";
    spOrvoSupportPoint foot;
    for (const spOrvoSupportInstance& part : *growManager().supportLists().value(model))
        if (part->supportPoint()->type == OrvoSupportPoint::Foot)
            foot = part->supportPoint();
    ASSERT_TRUE(foot);
    EXPECT_NEAR(foot->endPoint.x(), trayPoint.x(), 1.0f) << "the foot stands under the pointer";
    EXPECT_NEAR(foot->endPoint.y(), trayPoint.y(), 1.0f);
    EXPECT_FLOAT_EQ(foot->endPoint.z(), 0.0f);
    const QByteArray bytesAfter = growRecordBytes();
    hover(empty);
    const QImage withSupport = frame();
    EXPECT_NE(withSupport, before);

    undo->undo();
    EXPECT_EQ(listed(), 0);
    EXPECT_EQ(growRecordBytes(), bytesBefore);
    hover(empty);
    EXPECT_EQ(frame(), before) << "undo restores the frame";
    undo->redo();
    EXPECT_EQ(growRecordBytes(), bytesAfter);
    EXPECT_EQ(listed(), 5);

    // Escape during a second drag: the scene and the undo index as before.
    const int indexAfter = undo->index();
    press(onModel + QPoint(-4, 0));
    dragTo(onModel, onTray + QPoint(-20, 0));
    key(QEvent::KeyPress, Qt::Key_Escape);
    release(onTray + QPoint(-20, 0));
    EXPECT_EQ(growManager().dragState(), 0);
    EXPECT_EQ(undo->index(), indexAfter);
    EXPECT_EQ(undo->count(), indexAfter);
    EXPECT_EQ(growRecordBytes(), bytesAfter);
    hover(empty);
    EXPECT_EQ(frame(), withSupport);
}

// Seen from above, where a body in front of the tray is what the pointer
// meets first.
TEST_F(SupportGrowEndToEnd, AltColumnsFollowThePointerAndABodyReleasedOnAnotherBecomesABrace)
{
    start();
    lookFrom(kFromAbove);
    const OrvoBoundingBox box = model->getBound();
    const QVector3D baseA(box.center().x() - 25.0f, box.center().y(), 0.0f);
    const QVector3D baseB(box.center().x() - 35.0f, box.center().y(), 0.0f);
    const int index = undo->index();
    growColumn(pointOf(baseA), pointOf(baseA + QVector3D(0, 0, 14)));
    EXPECT_EQ(undo->index(), index + 1);
    ASSERT_EQ(growManager().freeSupports()->size(), 2) << "a free body and foot";
    const spOrvoSupportPoint columnA = growManager().freeSupports()->first()->supportPoint();
    EXPECT_EQ(columnA->type, OrvoSupportPoint::Body);
    EXPECT_NEAR(columnA->startPoint.z(), 14.0f, 1.0f) << "the top follows the pointer's height";
    EXPECT_GT(columnA->startPoint.z(), 3.0f);
    growColumn(pointOf(baseB), pointOf(baseB + QVector3D(0, 0, 14)));
    ASSERT_EQ(growManager().freeSupports()->size(), 4);
    const spOrvoSupportPoint columnB = growManager().freeSupports()->at(2)->supportPoint();
    const QByteArray bytesBefore = growRecordBytes();

    // From the middle of A's body to the middle of B's.
    const QPoint onA = pointOf((columnA->startPoint + columnA->endPoint) * 0.5f);
    const QPoint onB = pointOf((columnB->startPoint + columnB->endPoint) * 0.5f);
    const int beforeBrace = undo->index();
    press(onA);
    ASSERT_EQ(growManager().dragState(), 1) << "the press on a body grows a branch";
    dragTo(onA, onB);
    ASSERT_NE(growManager().dragStartPoint(), nullptr) << "the branch rests on B";
    release(onB);
    EXPECT_EQ(undo->index(), beforeBrace + 1);
    ASSERT_EQ(columnA->braces.size(), 1);
    const spOrvoSupportPoint brace = columnA->braces.first();
    EXPECT_EQ(brace->type, OrvoSupportPoint::Brace);
    EXPECT_TRUE(columnB->braces.contains(brace));
    EXPECT_TRUE(growManager().freeSupports()->contains(brace->instance.toStrongRef()));
    undo->undo();
    EXPECT_TRUE(columnA->braces.isEmpty());
    EXPECT_TRUE(columnB->braces.isEmpty());
    EXPECT_EQ(growRecordBytes(), bytesBefore);
}

}  // namespace
