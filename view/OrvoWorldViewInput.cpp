// Mouse and key input of the tray view: what a press, a move, a release or a
// key does in the current operation mode. The view only measures; the
// instance and support managers change the scene, one undo step a gesture.
#include "view/OrvoWorldView.h"

#include "dental/OrvoGumLineManager.h"
#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoTrackBall.h"
#include "supportedit/OrvoHemispheroidIndicator.h"
#include "supportedit/OrvoSupportManager.h"
#include "view/OrvoWorldViewPrivate.h"
#include "view/detail/OrvoViewLog.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Operation modes the input tells apart.
enum InputMode {
    kInputOneClickMode = 1,
    kInputMoveMode = 2,
    kInputRotateMode = 3,
    kInputSizeMode = 4,
    kInputSupportMode = 5,
    kInputSupportEditMode = 6,
    kInputTextMode = 7,
    kInputNoInputMode = 8,
    kInputFaceMode = 9,
    kInputDigHoleMode = 10,
    kInputCutMode = 11,
    kInputDentalSortMode = 12,
    kInputDentalPlaneMode = 13,
    kInputHollowMode = 14,
    kInputCopyMode = 15,
    kInputRepairMode = 16,
};

// A horizontal drag of 100 pixels turns the camera by 30 degrees.
constexpr float kCameraDegreesPerPixel = 0.3f;
// AllAxes doubles as "no ring": pickTrackBall returns the same value on a miss, so its result can
// be compared with this directly.
constexpr int kNoRing = OrvoTrackBall::AllAxes;

// Modes whose left drag from empty space draws no rubber band.
bool drawsNoRubberBand(int mode)
{
    // In these modes leftDrag never reaches rubberBandStep, so a drag that starts on empty space
    // leaves the selection alone.
    return mode == kInputSupportEditMode || mode == kInputTextMode || mode == kInputNoInputMode || mode == kInputFaceMode;
}

// The modes of the generic hover: highlight and trackball rings.
bool hasGenericHover(int mode)
{
    // A mode that has no case in hover() and is not listed here gets no highlight at all, for
    // instance the copy mode.
    return mode == kInputMoveMode || mode == kInputRotateMode || mode == kInputSizeMode || mode == kInputHollowMode
           || mode == kInputRepairMode;
}

bool isDragMode(int mode)
{
    return mode == kInputMoveMode || mode == kInputRotateMode || mode == kInputSizeMode;
}

}  // namespace

QPoint OrvoWorldView::projectorPixel(QMouseEvent* event) const
{
    // The answer of devicePixelOf is dropped, so for a pointer outside the widget the pixel lies
    // outside the device rectangle too. Rows count from the bottom.
    QPoint pixel;
    devicePixelOf(event->position().toPoint(), pixel);
    return pixel;
}

bool OrvoWorldView::isSelected(OrvoModelInstance* instance) const
{
    return instance && d->instanceManager->selectedInstances().contains(instance);
}

void OrvoWorldView::forgetRemovedModels()
{
    OrvoModelInstanceManager& manager = *d->instanceManager;
    // The loop walks over the addresses of the fields, so that the assignment clears the field
    // itself and not a copy. These three pointers outlive a single gesture; pickedInstance is not
    // among them because each left press with editing on and each left release resets it.
    for (OrvoModelInstance** kept : {&d->hoveredInstance, &d->toolInstance, &d->gumLineInstance}) {
        if (*kept && !manager.recordOf(*kept))
            *kept = nullptr;
    }
}

void OrvoWorldView::leaveHover()
{
    forgetRemovedModels();
    if (d->hoveredInstance && d->hoveredInstance->getStateSet() != d->hoverStateSet)
        applyNormalMaterial(d->hoveredInstance);
    restoreHoveredInstance();
    d->normalIndicator->setVisible(false);
    d->pointIndicator->setVisible(false);
    d->hemispheroidIndicator->setVisible(false);
}

void OrvoWorldView::mousePressEvent(QMouseEvent* event)
{
    // Mouse events arrive outside the paint call, where the widget's GL context need not be
    // current, and a press may draw pick passes.
    makeCurrent();
    forgetRemovedModels();
    const QPoint p = event->position().toPoint();
    // Without this flag mouseMoveEvent measures no delta and mouseReleaseEvent returns at once.
    d->anyButtonDown = true;
    d->pressPosition = p;
    // The first move is measured from the press: a press at (100, 50) and a move to (103, 48) give
    // a viewDelta of (3, -2).
    d->previousPosition = p;
    d->cursorPosition = p;
    if (event->button() == Qt::LeftButton) {
        leftPress(event);
    } else if (event->button() == Qt::RightButton) {
        // Kept apart from pressPosition, which a press of another button overwrites. The release
        // compares against it to tell a click from a camera drag.
        d->rightPressPosition = p;
        d->rightPressed = true;
    }
    update();
}

void OrvoWorldView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press never reached this view ends no gesture.
    if (!d->anyButtonDown)
        return;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // The positions must match exactly: a right button let go even one pixel away counts as a
        // camera drag and asks for no menu.
        leftRelease(event);
    } else if (event->button() == Qt::RightButton && d->rightPressed && p == d->rightPressPosition) {
        d->rightPressed = false;
        makeCurrent();
        // A local pick: the left gesture's picked model stays as it is.
        OrvoModelInstance* picked = pickInstance(p);
        const int mode = d->operationMode;
        // Only a model that is already selected raises the signal, and only with editing on and
        // outside both support modes. The position goes out in screen coordinates.
        if (picked && isSelected(picked) && m_mouseEditing && mode != kInputSupportMode && mode != kInputSupportEditMode)
            Q_EMIT rightBtnClicked(mapToGlobal(p));
    }
    // The other button may still be held.
    d->anyButtonDown = event->buttons() != Qt::NoButton;
    update();
}

void OrvoWorldView::mouseMoveEvent(QMouseEvent* event)
{
    makeCurrent();
    const QPoint p = event->position().toPoint();
    // The deltas are taken before the branches below use them. With no button held they keep their
    // old values, since hover works from the event alone.
    if (d->anyButtonDown) {
        d->currentPosition = p;
        d->viewDelta = p - d->previousPosition;
    }
    d->cursorPosition = p;
    const Qt::MouseButtons buttons = event->buttons();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // The order of the tests decides mixed buttons. The right button wins over the left, so left
    // and right together turn or pan the camera and the left gesture gets no step. The middle
    // button pans only when it is held alone; together with the left one the move goes to
    // leftDrag.
    if ((buttons & Qt::RightButton) && !shift)
        turnCamera();
    else if (buttons == Qt::MiddleButton || ((buttons & Qt::RightButton) && shift))
        panCamera();
    else if (buttons & Qt::LeftButton)
        leftDrag(event);
    else if (buttons == Qt::NoButton)
        hover(event);
    // Updated last, because panCamera still needs the position of the event before.
    if (d->anyButtonDown)
        d->previousPosition = p;
    update();
}

void OrvoWorldView::turnCamera()
{
    // Vertical motion tilts and horizontal motion turns: 10 pixels down and 20 to the right give a
    // tilt of 3 and a turn of 6 degrees.
    d->viewTransform->tilt(float(d->viewDelta.y()) * kCameraDegreesPerPixel);
    d->viewTransform->turn(float(d->viewDelta.x()) * kCameraDegreesPerPixel);
}

void OrvoWorldView::panCamera()
{
    // The inverse takes window points back to eye space. Both pointer positions are mapped at the
    // same depth 0, so their difference is the shift between them in that plane.
    const QMatrix4x4 toEye = (viewportMatrix() * d->projectionMatrix).inverted();
    const float h = float(height());
    // Widget rows count from the top and window rows from the bottom: in a view 600 high, y = 100
    // becomes 500.
    const QVector3D from = toEye.map(QVector3D(float(d->previousPosition.x()), h - float(d->previousPosition.y()), 0));
    const QVector3D to = toEye.map(QVector3D(float(d->currentPosition.x()), h - float(d->currentPosition.y()), 0));
    d->viewTransform->pan(to - from);
}

// ---- left button --------------------------------------------------------

void OrvoWorldView::leftPress(QMouseEvent* event)
{
    // With editing off the press leaves the left gesture state untouched, and leftDrag and
    // leftRelease make the same test.
    if (!m_mouseEditing)
        return;
    const QPoint p = event->position().toPoint();
    d->pressPosition = p;
    d->leftDown = true;
    d->lastPosition = p;
    // Cleared before the mode is looked at. A null here after the switch means that the press hit
    // no model, and leftDrag and leftRelease both decide by it.
    d->pickedInstance = nullptr;
    const int mode = d->operationMode;
    if (mode != kInputCutMode && mode != kInputDentalPlaneMode)
        d->gumLineManager->resetEdit();
    OrvoModelInstanceManager& manager = *d->instanceManager;
    switch (mode) {
    case kInputMoveMode:
        // The ring is asked before the model behind it. If it takes the press, the return skips
        // selectInstanceAt, so grabbing a ring cannot change the selection, and no snapshot is
        // taken either. Without a selection the ring is not tried.
        if (manager.hasSelection() && beginRingRotation(event))
            return;
        selectInstanceAt(event);
        if (d->pickedInstance) {
            const QVector3D tray = trayPointAt(event);
            d->lastTrayPoint = QVector2D(tray.x(), tray.y());
            // Opened only for a picked model, and leftRelease calls endInteractiveMove under the
            // same condition. Keep the two in step when changing either.
            manager.beginInteractiveMove();
        }
        break;
    case kInputRotateMode:
        beginFreeRotation(event);
        break;
    case kInputSizeMode:
        // Same order as in move mode: first the ring, then the model under the pointer.
        if (manager.hasSelection() && beginRingRotation(event))
            return;
        selectInstanceAt(event);
        if (d->pickedInstance)
            manager.beginInteractiveScale();
        break;
    case kInputSupportEditMode:
        supportPress(event);
        return;
    case kInputTextMode:
        // While no text is waiting to be placed, the press picks nothing and falls to the snapshot
        // below.
        if (!d->textAddArmed)
            break;
        selectInstanceAt(event);
        if (d->pickedInstance) {
            // The preview is brought to the click point before the text is added there, and the
            // anchor is stored between the two.
            previewTextAtPointer(p);
            d->textAnchor = p;
            addTextAtClick(p);
        }
        break;
    case kInputNoInputMode:
        return;
    case kInputFaceMode:
        faceFlatPress();
        return;
    case kInputDigHoleMode:
        if (d->digHoleArmed)
            selectInstanceAt(event);
        // The outline of the previous gesture goes on each press, whether or not the tool is
        // armed.
        d->dragOutline->clear();
        break;
    case kInputCutMode:
        cutPress(event);
        break;
    case kInputDentalPlaneMode:
        if (d->scanRepairArmed)
            dentalPress(event);
        break;
    default:  // 1, 5, 12, 14, 15, 16 and any other: the press selection only
        selectInstanceAt(event);
        break;
    }
    // What a rubber band from here changes is committed against this.
    if (!d->pickedInstance && d->grabbedRing == kNoRing)
        manager.snapshotSelection();
}

void OrvoWorldView::leftDrag(QMouseEvent* event)
{
    if (!m_mouseEditing)
        return;
    const QPoint p = event->position().toPoint();
    // There is no minimum distance: a single move event with the left button held turns the click
    // into a drag for applySelectionRule.
    d->movedSincePress = true;
    // This delta has its own base, lastPosition, which only the left gesture moves. viewDelta is
    // measured from previousPosition, which camera moves shift as well.
    d->mouseDelta = p - d->lastPosition;
    d->lastPosition = p;
    const int mode = d->operationMode;
    // Support editing runs its own press, drag and release, so it leaves before the picked model
    // and the ring are consulted.
    if (mode == kInputSupportEditMode) {
        supportDrag(event);
        return;
    }
    if (!drawsNoRubberBand(mode) && !d->pickedInstance && d->grabbedRing == kNoRing) {
        rubberBandStep();
        return;
    }
    // A grabbed ring comes before the step of the mode itself, so in move and size mode too the
    // drag turns the selection instead of moving or scaling it.
    if (isDragMode(mode) && d->grabbedRing != kNoRing) {
        dragRotateStep(event);
        return;
    }
    if (mode == kInputCutMode || mode == kInputDentalPlaneMode) {
        controlPointDrag(event);
        return;
    }
    if (!d->pickedInstance)
        return;
    if (mode == kInputMoveMode)
        dragMoveStep(event);
    else if (mode == kInputRotateMode)
        dragFreeRotationStep(event);
    else if (mode == kInputSizeMode)
        dragScaleStep(event);
}

void OrvoWorldView::showRubberBand()
{
    d->rubberBandActive = true;
    // The rectangle must be fresh before its corners are handed on. It counts rows from the
    // bottom, so topLeft() holds the smaller row, which is the lower left corner on screen.
    updatePickRect();
    d->dragRect->setStart(d->pickRect.topLeft())
        .setEnd(d->pickRect.bottomRight())
        .setProjection(d->projectionMatrix)
        .setViewport(QRect(0, 0, width(), height()));
    d->dragRect->update();
    d->dragRect->setVisible(true);
}

void OrvoWorldView::rubberBandStep()
{
    // This call comes first because it renews pickRect, which pickInstancesInRect reads. The
    // selection follows the band at every move; the undo step is made once, by
    // commitSelectionChange on release.
    showRubberBand();
    d->instanceManager->selectInstancesNow(pickInstancesInRect());
}

void OrvoWorldView::leftRelease(QMouseEvent* event)
{
    if (m_mouseEditing) {
        const int mode = d->operationMode;
        if (isDragMode(mode)) {
            OrvoModelInstanceManager& manager = *d->instanceManager;
            // The ring must be tested before the picked model. A ring press in move or size mode
            // returns before anything is picked, so pickedInstance is null and the other order
            // would take the ring drag for a rubber band.
            if (d->grabbedRing != kNoRing)
                endRingRotation();
            else if (!d->pickedInstance)
                applySelectionRule();
            else if (mode == kInputMoveMode)
                manager.endInteractiveMove();
            else if (mode == kInputRotateMode)
                manager.endInteractiveRotate();
            else
                manager.endInteractiveScale();
        } else if (mode == kInputSupportEditMode) {
            supportRelease(event);
        } else if (mode == kInputDigHoleMode) {
            digHoleRelease(event);
        } else if (mode == kInputCutMode) {
            cutRelease(event);
        } else if (mode == kInputDentalPlaneMode) {
            dentalRelease(event);
        } else if (mode != kInputNoInputMode && mode != kInputFaceMode && !d->pickedInstance) {
            applySelectionRule();
        }
    }
    // The reset stands outside the editing test, so a gesture whose editing was switched off
    // halfway leaves no grabbed ring or picked model for the next press.
    d->leftDown = false;
    d->grabbedRing = kNoRing;
    d->movedSincePress = false;
    d->rubberBandActive = false;
    d->pickedInstance = nullptr;
}

void OrvoWorldView::applySelectionRule()
{
    OrvoModelInstanceManager& manager = *d->instanceManager;
    // Reached when the press hit no model and no ring. After a drag, the selection the band built
    // up is committed against the snapshot taken in leftPress; after a plain click on empty space
    // the selection is cleared.
    if (d->movedSincePress) {
        manager.commitSelectionChange();
        d->dragRect->setVisible(false);
    } else {
        manager.clearSelectionWithUndo();
    }
}

void OrvoWorldView::endRingRotation()
{
    // The interactive turn is closed first; then no ring stays active and the selection box is
    // shown again.
    d->instanceManager->endInteractiveRotate();
    d->trackBall->setActiveAxis(kNoRing);
    d->selectionBox->setVisible(true);
}

// ---- hover --------------------------------------------------------------

void OrvoWorldView::hover(QMouseEvent* event)
{
    // Models can go between two mouse moves, so stale pointers are dropped before a hover handler
    // compares or uses them.
    forgetRemovedModels();
    const int mode = d->operationMode;
    switch (mode) {
    case kInputCutMode:
        // The plane tools hover in two ways: picking three points that define the plane, or
        // following the plane already there.
        if (d->clipPlanePickMode)
            threePointHover(event);
        else
            planeFollowHover(event);
        return;
    case kInputDentalPlaneMode:
        if (d->referencePlaneMode)
            threePointHover(event);
        else
            planeFollowHover(event);
        return;
    case kInputDigHoleMode:
        digHoleHover(event);
        return;
    case kInputFaceMode:
        faceFlatHover(event);
        return;
    case kInputTextMode:
        if (d->textAddArmed)
            previewTextAtPointer(event->position().toPoint());
        else
            d->text3d->isShowFont(true);
        return;
    case kInputSupportEditMode:
        supportHover(event);
        return;
    default:
        if (hasGenericHover(mode))
            genericHover(event);
        return;
    }
}

void OrvoWorldView::genericHover(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    OrvoModelInstance* instance = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(p, instance, point, normal, triangle);
    // The instance counts only when the intersection succeeded; a miss is treated as null.
    OrvoModelInstance* hit = d->pickHit ? instance : nullptr;
    // Materials change only when the pointer crosses to another model, not on each move. Either
    // argument can be null here: hoveredInstance when coming from empty space, hit when leaving to
    // it.
    if (hit != d->hoveredInstance) {
        applyNormalMaterial(d->hoveredInstance);
        applyHoverMaterial(hit);
        d->hoveredInstance = hit;
    }
    // A hidden trackball cannot be under the pointer: no pass for it.
    const bool ringsShown = d->trackBall->isVisible() && d->trackBall->hasSelection();
    d->hoverRing = ringsShown ? pickTrackBall(p) : kNoRing;
    d->trackBall->setHoverAxis(d->hoverRing);
}

// ---- keys ---------------------------------------------------------------

bool OrvoWorldView::arrowKey(QKeyEvent* event)
{
    // The steps are unit vectors in screen axes, x to the right and y up. The nudge functions are
    // used in support edit mode, where the view direction plays no part here.
    static const struct {
        int key;
        QVector3D step;
        void (OrvoSupportManager::*nudge)();
    } arrows[] = {
        {Qt::Key_Left, {-1, 0, 0}, &OrvoSupportManager::nudgeSelectedLeft},
        {Qt::Key_Up, {0, 1, 0}, &OrvoSupportManager::nudgeSelectedUp},
        {Qt::Key_Right, {1, 0, 0}, &OrvoSupportManager::nudgeSelectedRight},
        {Qt::Key_Down, {0, -1, 0}, &OrvoSupportManager::nudgeSelectedDown},
    };
    for (const auto& arrow : arrows) {
        if (arrow.key != event->key())
            continue;
        // The arrow is still reported as handled, so no other branch of keyPressEvent sees it
        // while editing is off.
        if (!m_mouseEditing)
            return true;
        OrvoModelInstanceManager& manager = *d->instanceManager;
        if (d->operationMode == kInputMoveMode && manager.hasSelection()) {
            // The key's direction on screen, laid onto the tray.
            const QVector3D onTray = d->inverseViewRotation.rotatedVector(arrow.step);
            manager.dragMoveSelection(onTray.x(), onTray.y());
            update();
        } else if (d->operationMode == kInputSupportEditMode) {
            (d->supportManager->*arrow.nudge)();
        }
        return true;
    }
    return false;
}

void OrvoWorldView::keyPressEvent(QKeyEvent* event)
{
    const int mode = d->operationMode;
    OrvoSupportManager& supports = *d->supportManager;
    if (arrowKey(event)) {
        // handled above
    } else if (event->key() == Qt::Key_Shift) {
        supports.setShiftPressed(true);
    } else if (event->key() == Qt::Key_Alt) {
        // A held key repeats its press. Both tests together make sure that setAltPressed(true) is
        // called once per hold, and altDown also tells keyReleaseEvent that there is a hold to
        // end.
        if (!event->isAutoRepeat() && !d->altDown) {
            d->altDown = true;
            qCDebug(lcView) << "OrvoWorldView::onKeyPressAlt_Growing";
            supports.setAltPressed(true);
        }
    } else if (event->key() == Qt::Key_Delete) {
        if (!m_mouseEditing) {
            // Nothing may be deleted while a job reads the scene.
            event->accept();
            return;
        }
        // Outside support editing the key goes to the base class, which ignores keys it does not
        // use, so the parent widget gets its chance at Delete.
        if (mode != kInputSupportEditMode) {
            QOpenGLWidget::keyPressEvent(event);
            return;
        }
        supports.deleteSelectedSupports();
    } else if (event->key() == Qt::Key_Escape) {
        // Escape drops a grow drag only in support edit mode with editing on; the repaint is asked
        // for in any case.
        if (mode == kInputSupportEditMode && m_mouseEditing)
            supports.cancelGrowDrag();
        update();
    }
    QOpenGLWidget::keyPressEvent(event);
}

void OrvoWorldView::keyReleaseEvent(QKeyEvent* event)
{
    OrvoSupportManager& supports = *d->supportManager;
    if (event->key() == Qt::Key_Shift) {
        supports.setShiftPressed(false);
    } else if (event->key() == Qt::Key_Alt && !event->isAutoRepeat() && d->altDown) {
        // Auto-repeat can send releases while the key is still down; these are skipped above, so
        // the flag falls only at the real end of the hold.
        d->altDown = false;
        qCDebug(lcView) << "OrvoWorldView::onKeyReleaseAlt_Growing";
        supports.setAltPressed(false);
    }
    QOpenGLWidget::keyReleaseEvent(event);
}
