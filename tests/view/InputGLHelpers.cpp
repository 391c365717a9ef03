/*
 * Puts a recording support manager into the shown view and feeds the view synthetic mouse events.
 * SetUp swaps the manager after the base fixture has built the view, and TearDown puts the real
 * one back before the base takes the view down. Scene points become widget points through the
 * view's window matrix, which is current only after a frame, so lookFrom draws one.
 */
#include "InputGLHelpers.h"

#include "PickFixtureHelpers.h"

#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>

void InputViewFixture::SetUp()
{
    ShownWorldViewFixture::SetUp();
    // Leaving early keeps realSupports null, which tells TearDown that nothing was swapped.
    if (HasFatalFailure())
        return;
    realSupports = d->supportManager;
    d->supportManager = &supports;
    lookFrom(QVector3D(360, 0, 180));
}

void InputViewFixture::TearDown()
{
    if (d && realSupports)
        d->supportManager = realSupports;
    ShownWorldViewFixture::TearDown();
}

void InputViewFixture::lookFrom(const QVector3D& angles)
{
    d->viewTransform->setRotation(OrvoCameraAnimation::presetRotation(angles));
    d->viewTransform->setPosition(QVector3D());
    frame();
}

QSharedPointer<OrvoModelInstance> InputViewFixture::box(const QVector3D& lo, const QVector3D& hi)
{
    auto instance = pickfixture::instanceOf(MeshFileHelpers::cubeMesh(lo, hi), false);
    place(instance);
    return instance;
}

QPoint InputViewFixture::widgetPointOf(const QVector3D& scene) const
{
    const QVector3D w = view->windowMatrix().map(scene);
    // Window y grows upward and widget y downward, hence the flip. The floor matters left of or
    // above the view: -0.5 becomes -1, where a plain cast would give 0.
    return QPoint(int(std::floor(w.x())), int(std::floor(float(kHeight) - w.y())));
}

void InputViewFixture::hoverAt(const QPoint& at, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     modifiers);
    QApplication::sendEvent(view.get(), &move);
}

void InputViewFixture::click(const QPoint& at, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(view.get(), Qt::LeftButton, modifiers, at);
}

void InputViewFixture::pressAt(const QPoint& at, Qt::MouseButton button)
{
    QTest::mousePress(view.get(), button, Qt::NoModifier, at);
}

void InputViewFixture::moveTo(const QPoint& at)
{
    QTest::mouseMove(view.get(), at);
}

void InputViewFixture::releaseAt(const QPoint& at, Qt::MouseButton button)
{
    QTest::mouseRelease(view.get(), button, Qt::NoModifier, at);
}

void InputViewFixture::drag(const QPoint& from, const QPoint& to, int step, Qt::MouseButton button)
{
    pressAt(from, button);
    const QPoint delta = to - from;
    // Rounds up, so no move exceeds the step: 40 pixels at step 15 give (40 + 14) / 15 = 3 moves.
    // At least one move is sent even when both ends coincide.
    const int steps = std::max(1, (std::max(std::abs(delta.x()), std::abs(delta.y())) + step - 1) / step);
    for (int i = 1; i <= steps; ++i)
        moveTo(from + QPoint(delta.x() * i / steps, delta.y() * i / steps));
    releaseAt(to, button);
}

void InputViewFixture::undoTo(int index)
{
    while (undo.index() > index)
        undo.undo();
}
