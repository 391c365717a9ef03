// Camera of the tray view: distance, wheel zoom, presets and camera moves.
#include "view/OrvoWorldView.h"

#include "supportedit/OrvoHemispheroidIndicator.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr float kFarthest = 3500.0f;
constexpr float kNearest = 18.0f;
constexpr double kDistancePerDelta = 0.125;
constexpr float kGadgetScale = 0.003f;
constexpr float kMarkerHalfWidth = 0.001f;
constexpr float kNormalIndicatorFactor = 0.004f;
constexpr float kHemispheroidFactor = 0.005f;
constexpr float kRotateCylinderRadius = 25.0f;

QVector3D uniform(float s)
{
    return QVector3D(s, s, s);
}

}  // namespace

// The visible height grows with the square of the distance, so zooming is fine close up and coarse
// far out. At 3500 the result is 3500, at 1750 it is 3500 * 0.5 * 0.5 = 875, and at 18 it is about
// 0.09.
float OrvoWorldView::viewExtent(float distance)
{
    const float r = distance / kFarthest;
    return kFarthest * r * r;
}

// Derives everything that must keep its size on screen from the new extent. It leaves
// lastCameraDistance alone, because wheelEvent still needs the old value; a caller that wants no
// pan correction has to set it as well.
void OrvoWorldView::setCameraDistance(float distance)
{
    // Stored first, since the two rescale calls below read cameraDistance and not the parameter.
    d->cameraDistance = distance;
    const float s = viewExtent(distance);
    d->sceneRoot->setMarkerHalfWidth(s * kMarkerHalfWidth);
    const float k = s * kGadgetScale;
    // Uses the same factor as the trackball transform, so the radius given to the ring projector
    // follows the drawn rings through every zoom.
    d->rotateCylinderRadius = kRotateCylinderRadius * k;
    d->trackBallTransform->setScale(uniform(k));
    d->moveIndicator->setScale(k);
    d->scaleIndicator->setScale(k);
    d->trayIndicator->setSize(d->traySize).setLabelScale(s);
    d->trayIndicator->rebuild();
    // Written as a negation, so a distance equal to the limit still shows the indicator.
    d->trayIndicator->setVisible(!(distance > d->trayIndicatorLimit));
    rescaleNormalIndicator();
    rescaleHemispheroidIndicator();
    d->viewWidth = s * d->aspectRatio;
    d->viewHeight = s;
}

// Sets both distances together, so the next wheel step pans for its own change and not for this
// one too.
void OrvoWorldView::applyCameraDistance(float distance)
{
    setCameraDistance(distance);
    d->lastCameraDistance = distance;
    update();
}

void OrvoWorldView::rescaleNormalIndicator()
{
    const float s = viewExtent(d->cameraDistance);
    d->normalIndicatorTransform->setScale(uniform(s * d->normalIndicatorScale * kNormalIndicatorFactor));
}

void OrvoWorldView::rescaleHemispheroidIndicator()
{
    const float s = viewExtent(d->cameraDistance);
    d->hemispheroidTransform->setScale(uniform(s * d->hemispheroidScale * kHemispheroidFactor));
}

void OrvoWorldView::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch of 120 moves the camera by 120 * 0.125 = 15 units, closer for a positive
    // delta. The sum is made in double and clamped to 18..3500 before it is narrowed.
    double next = double(d->cameraDistance) - event->angleDelta().y() * kDistancePerDelta;
    next = std::max(double(kNearest), std::min(double(kFarthest), next));
    setCameraDistance(float(next));
    // Keep the scene point under the cursor where it is.
    const float h0 = viewExtent(d->lastCameraDistance);
    // The old width must be recomputed here, as setCameraDistance has already overwritten
    // viewWidth and viewHeight.
    const float w0 = h0 * d->aspectRatio;
    const float mx = float(d->cursorPosition.x());
    const float my = float(d->cursorPosition.y());
    // At least 1, so a widget without size cannot cause a division by zero.
    const float W = float(std::max(1, width()));
    const float H = float(std::max(1, height()));
    // Pans by the change in extent, weighted by the cursor position. If the width shrinks by 100,
    // a cursor at mx = 0 gives 50 and one at W / 2 gives 0. Vertically the neutral position is my
    // = 0.75 * H, not the middle.
    d->viewTransform->pan(QVector3D((w0 - d->viewWidth) * (0.5f - mx / W),
                                    (h0 - d->viewHeight) * (0.25f - (H - my) / H), 0.0f));
    d->lastCameraDistance = d->cameraDistance;
    update();
    event->accept();
}

void OrvoWorldView::setHomeView()
{
    animateCamera(QVector3D(295, 0, 205), 1.0, QVector3D(0, 0, 0));
}

void OrvoWorldView::setFrontView()
{
    animateCamera(QVector3D(270, 0, 180), 0.8, QVector3D(0, -40, 0));
}

void OrvoWorldView::setLeftView()
{
    animateCamera(QVector3D(270, 0, 270), 0.8, QVector3D(0, -40, 0));
}

void OrvoWorldView::setRightView()
{
    animateCamera(QVector3D(270, 0, 90), 0.8, QVector3D(0, -40, 0));
}

void OrvoWorldView::setTopView()
{
    animateCamera(QVector3D(360, 0, 180), 0.8, QVector3D(0, 60, 0));
}

// Keeps the returned animation in cameraAnimation, which onUpdateTick polls. The start time comes
// from animationClock in seconds, the same clock the ticks use.
void OrvoWorldView::animateCamera(const QVector3D& angles, double factor, const QVector3D& offset)
{
    // Every move ends at the home distance; the factor is carried but unused.
    Q_UNUSED(factor);
    const OrvoCameraPose target{OrvoCameraAnimation::presetRotation(angles), offset, d->homeDistance};
    // The running move stops where it is, so the new one starts from the
    // picture on screen and never jumps back.
    d->cameraAnimation = OrvoCameraAnimation::moveCamera(*d->animationManager, d->cameraAnimation, *d->viewTransform,
                                                         d->cameraDistance, target,
                                                         double(d->animationClock.elapsed()) / 1000.0);
}

void OrvoWorldView::onUpdateTick()
{
    if (!isVisible())
        return;
    d->animationTime = double(d->animationClock.elapsed()) / 1000.0;
    // With no camera move playing the tick ends here, so an idle view requests no repaint;
    // animationTime has been brought up to date regardless.
    if (!d->animationManager->isPlaying(d->cameraAnimation))
        return;
    d->updateVisitor->setTime(d->animationTime);
    d->topGroup->accept(*d->updateVisitor);
    update();
}
