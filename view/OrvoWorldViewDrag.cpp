// Dragging the selection in the tray view: turning it about a trackball
// ring or like a ball, moving it over the tray and scaling it. Each step
// hands the instance manager exactly what the pointer did since the press
// or the last step; a point that cannot be projected changes nothing.
#include "view/OrvoWorldView.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoCylinderProjector.h"
#include "scene/OrvoSpherePlaneProjector.h"
#include "scene/OrvoTrackBall.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QMouseEvent>

#include <cmath>
#include <limits>

namespace {

// The projectors leave their output alone where they cannot place the
// pointer; starting from this tells that apart.
const QVector3D kUnplaced(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::quiet_NaN());

// One NaN or infinite component is enough to reject the point.
bool finitePoint(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool finiteTurn(const QQuaternion& q)
{
    return std::isfinite(q.scalar()) && finitePoint(q.vector());
}

// Built anew for each event, because the matrix and the zoom-dependent radius may have changed
// since the last one. grabbedRing and rotateCylinderCentre must be set before the call.
OrvoCylinderProjector ringProjector(const QMatrix4x4& matrix, const OrvoWorldViewPrivate& d)
{
    OrvoCylinderProjector projector;
    projector.setMatrix(matrix);
    const QVector3D& c = d.rotateCylinderCentre;
    projector.setCylinder(c.x(), c.y(), c.z(), d.rotateCylinderRadius, d.rotateCylinderHeight);
    projector.setAxisMode(d.grabbedRing);
    return projector;
}

OrvoSpherePlaneProjector ballProjector(const QMatrix4x4& matrix, const OrvoWorldViewPrivate& d)
{
    OrvoSpherePlaneProjector projector;
    projector.setMatrix(matrix);
    const QVector3D& c = d.rotateSphereCentre;
    projector.setSphere(c.x(), c.y(), c.z(), d.rotateSphereRadius);
    return projector;
}

}  // namespace

// Returns false when no ring is under the pointer, before any other drag state is touched, so
// beginFreeRotation can go on to pick a model.
bool OrvoWorldView::beginRingRotation(QMouseEvent* event)
{
    d->grabbedRing = pickTrackBall(event->position().toPoint());
    if (d->grabbedRing == OrvoTrackBall::AllAxes)
        return false;
    // Each drag accumulates from the identity; a leftover turn would be applied again on the first
    // step.
    d->ringRotation = QQuaternion();
    d->trackBall->setActiveAxis(d->grabbedRing);
    d->selectionBox->setVisible(false);
    // Taken once at the press and reused by the steps, so the axis stays put while the selection
    // turns.
    d->rotateCylinderCentre = d->instanceManager->selectionBoundingBox().center();
    OrvoCylinderProjector projector = ringProjector(pickMatrix(), *d);
    const QPoint pixel = projectorPixel(event);
    QVector3D point = kUnplaced;
    projector.project(pixel.x(), pixel.y(), point);
    // May still be unplaced; dragRotateStep tests for that and then leaves the selection as it is.
    d->previousRingPoint = point;
    d->instanceManager->beginInteractiveRotate();
    return true;
}

void OrvoWorldView::dragRotateStep(QMouseEvent* event)
{
    OrvoCylinderProjector projector = ringProjector(pickMatrix(), *d);
    const QPoint pixel = projectorPixel(event);
    QVector3D current = kUnplaced;
    projector.project(pixel.x(), pixel.y(), current);
    if (!finitePoint(current) || !finitePoint(d->previousRingPoint))
        return;
    const QQuaternion step = projector.rotationBetween(d->previousRingPoint, current);
    if (!finiteTurn(step))
        return;
    // The new step goes on the left, so it acts after the turn gathered so far. The manager gets
    // the total since the press: two steps of 10 degrees about one ring are passed on as 10, then
    // 20.
    d->ringRotation = step * d->ringRotation;
    d->instanceManager->dragRotateSelection(d->ringRotation, d->grabbedRing == OrvoTrackBall::AxisZ);
    // Moves on only after a usable step. When a pointer position is skipped, the next good one
    // measures from the last good point and the turn in between is not lost.
    d->previousRingPoint = current;
}

// A ring of an existing selection takes precedence over the models. Otherwise the model under the
// pointer is picked, and a press on nothing just takes a snapshot without starting a rotation.
void OrvoWorldView::beginFreeRotation(QMouseEvent* event)
{
    OrvoModelInstanceManager& manager = *d->instanceManager;
    if (manager.hasSelection() && beginRingRotation(event))
        return;
    selectInstanceAt(event);
    if (!d->pickedInstance) {
        manager.snapshotSelection();
        return;
    }
    const OrvoBoundingBox box = manager.selectionBoundingBox();
    d->rotateSphereCentre = box.center();
    // Half the box diagonal, so the sphere passes through the corners. For a box of 20 x 20 x 10
    // the squared diagonal is 900, a quarter of it 225, and the radius 15.
    d->rotateSphereRadius = std::sqrt((box.maximum() - box.minimum()).lengthSquared() * 0.25f);
    OrvoSpherePlaneProjector projector = ballProjector(pickMatrix(), *d);
    const QPoint pixel = projectorPixel(event);
    QVector3D start = kUnplaced;
    projector.project(pixel.x(), pixel.y(), start);
    // Stays fixed for the whole drag, unlike previousRingPoint, since each step measures its turn
    // from here.
    d->freeRotationStart = start;
    manager.beginInteractiveRotate();
}

void OrvoWorldView::dragFreeRotationStep(QMouseEvent* event)
{
    OrvoSpherePlaneProjector projector = ballProjector(pickMatrix(), *d);
    const QPoint pixel = projectorPixel(event);
    QVector3D p = kUnplaced;
    projector.project(pixel.x(), pixel.y(), p);
    if (!finitePoint(p) || !finitePoint(d->freeRotationStart))
        return;
    // Always from the press: the path in between does not count.
    const QQuaternion turn =
        QQuaternion::rotationTo(d->freeRotationStart - d->rotateSphereCentre, p - d->rotateSphereCentre);
    // Both points are taken relative to the centre and only their directions count. A result that
    // is not finite is dropped, which leaves the last good turn in place.
    if (finiteTurn(turn))
        d->instanceManager->dragRotateSelection(turn, false);
}

// Passes on increments, not the total: tray points at x = 10, 13 and 15 give moves of 3 and 2. A
// skipped event leaves lastTrayPoint alone, so the next good one covers the whole gap.
void OrvoWorldView::dragMoveStep(QMouseEvent* event)
{
    const QVector3D p = trayPointAt(event);
    if (!finitePoint(p) || !std::isfinite(d->lastTrayPoint.x()) || !std::isfinite(d->lastTrayPoint.y()))
        return;
    d->instanceManager->dragMoveSelection(p.x() - d->lastTrayPoint.x(), p.y() - d->lastTrayPoint.y());
    d->lastTrayPoint = QVector2D(p.x(), p.y());
}

void OrvoWorldView::dragScaleStep(QMouseEvent* /*event*/)
{
    // Depends on mouseDelta being current before the call, as the event itself is not read. A
    // delta of 0 gives factor 1, and one of kScalePixels gives 2, the same on all three axes.
    const float f = float(d->mouseDelta.x()) / kScalePixels + 1.0f;
    d->instanceManager->dragScaleSelection(QVector3D(f, f, f));
}
