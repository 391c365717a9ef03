// The tray view's operation modes and the slots its panels drive: the layer
// range clip, the manipulator, the 3D text font, and the arming of the dig
// hole, cut and dental scan-repair tools.
#include "view/OrvoWorldView.h"

#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "dental/OrvoGumLineManager.h"
#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoModelInstanceManager.h"
#include "supportedit/OrvoSupportManager.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QAbstractSlider>

#include <algorithm>

namespace {

// Mode 0 is only ever a request: onOperationModeChanged turns it into mode 2 before storing it or
// passing it on.
constexpr int kDefaultMode = 0;
constexpr int kMoveToolMode = 2;
constexpr int kRotateToolMode = 3;
constexpr int kSizeToolMode = 4;
constexpr int kSupportToolMode = 5;
constexpr int kSupportEditingMode = 6;
constexpr int kTextToolMode = 7;
constexpr int kCameraOnlyMode = 8;
constexpr int kLayFaceMode = 9;
constexpr int kDigHoleToolMode = 10;

constexpr float kFaceNormalIndicatorSize = 10.0f;
constexpr float kNormalIndicatorSize = 3.0f;
constexpr float kSupportHemisphereSize = 5.0f;
// Heights below this on the upper handle clip at kLowestUpperClip instead.
constexpr float kUpperClipFloor = 1e-5f;
constexpr float kLowestUpperClip = 0.001f;
// With a zero normal the plane equation gives 0.01 at every point, so no point lies on the
// negative side.
const QVector4D kNoLowerClip(0.0f, 0.0f, 0.0f, 0.01f);
const QVector4D kNoUpperClip(0.0f, 0.0f, 0.0f, 0.0f);
// The helper plane keeps this far inside the model's height.
constexpr float kHelperPlaneInset = 0.1f;

// These are modes 2, 3, 4, 8 and 9. Only the first three also make the trackball and box visible
// on a mode change. Modes 8 and 9 leave their visibility as it was.
bool manipulatorFollows(int mode)
{
    return mode == kMoveToolMode || mode == kRotateToolMode || mode == kSizeToolMode || mode == kCameraOnlyMode
           || mode == kLayFaceMode;
}

}  // namespace

void OrvoWorldView::hideCutPlane()
{
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    split->setView(this);
    // A default box fills the two corner arguments, which the call takes even when it hides the
    // plane.
    const OrvoBoundingBox empty;
    split->setPlaneVisible(false, empty.minimum(), empty.maximum());
}

void OrvoWorldView::showCutPlane(const OrvoBoundingBox& box)
{
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    split->setView(this);
    split->setPlaneVisible(true, box.minimum(), box.maximum());
}

void OrvoWorldView::onOperationModeChanged(int mode)
{
    // Runs before operationMode is overwritten, so the hover is left while the old mode is still
    // stored.
    leaveHover();
    // Must come before the branch below, which replaces the 0 in mode by 2 and so loses the
    // difference.
    d->defaultMode = mode == kDefaultMode;
    if (mode == kDefaultMode) {
        d->normalIndicator->setVisible(false);
        d->gumLineManager->resetEdit();
        mode = kMoveToolMode;
    }
    d->operationMode = mode;
    hideCutPlane();
    OrvoBoolOperationHelper* dig = OrvoBoolOperationHelper::instance();
    if (dig->shapeState())
        dig->setShapeState(0);
    if (d->gumLineInstance)
        d->gumLineInstance->setClipColorPlane(QVector4D());
    if (mode != kTextToolMode) {
        // Despite its name isShowFont is a setter here, and isFontShown is the query. The preview
        // letters go on each change to a mode other than text, whether or not text was in use.
        d->text3d->isShowFont(false);
        d->text3d->deleteFont();
    }
    d->sceneRoot->setLabelSupportArea(mode == kSupportToolMode || mode == kSupportEditingMode);
    d->sceneRoot->setMarkerVisible(mode == kSupportEditingMode);
    OrvoModelInstanceManager& manager = *d->instanceManager;
    if (mode == kDigHoleToolMode) {
        Q_EMIT dig->sig_update();
        d->trackBall->setVisible(false);
        d->selectionBox->setVisible(false);
        update();
        // The hole goes into one model: the first selected one alone.
        const QList<OrvoModelInstance*> selected = manager.selectedInstances();
        // With A, B and C selected only A stays, as one undoable change. With one model or none
        // the selection is left alone and no undo step is made.
        if (selected.size() > 1)
            manager.selectOnlyWithUndo(selected.first());
    }
    // A switch to these modes shows the gadgets only if setManipulator last turned them on.
    if ((mode == kMoveToolMode || mode == kRotateToolMode || mode == kSizeToolMode) && m_manipulatorEnabled) {
        d->trackBall->setVisible(true);
        d->selectionBox->setVisible(true);
        update();
    }
    m_manipulatorFollowsSelection = manipulatorFollows(mode);
    if (!m_manipulatorFollowsSelection) {
        d->trackBall->setVisible(false);
        d->selectionBox->setVisible(false);
    }
    // Called on each mode change, not only for laying a face, because the other modes have to lift
    // the override again.
    applyModeColour(mode == kLayFaceMode);
    // The scale is stored before the rescale call, which takes no argument. The hemisphere below
    // follows the same order.
    d->normalIndicatorScale = mode == kLayFaceMode ? kFaceNormalIndicatorSize : kNormalIndicatorSize;
    rescaleNormalIndicator();
    d->sceneRoot->setViewDependentShading(mode == kSupportEditingMode);
    if (mode == kSupportEditingMode) {
        d->hemispheroidScale = kSupportHemisphereSize;
        rescaleHemispheroidIndicator();
    }
    // The manager gets the replaced mode, so a request for mode 0 reaches it as 2.
    d->supportManager->setOperationMode(mode);
    update();
}

void OrvoWorldView::onSupportEditModeChanged(QString /*mode*/)
{
    // In the advanced style a pressed part makes a drag move that part instead of growing a
    // support, so a part pressed in the old style must not carry over.
    d->pressedPart = nullptr;
}

// The slots compare with the slider that sent the value, so they are
// connected signal to slot.
void OrvoWorldView::onSliderDownPlaneChanged(int layer)
{
    const auto* slider = qobject_cast<const QAbstractSlider*>(sender());
    // At the slider's minimum the clip is switched off. Elsewhere, layer 20 at a thickness of 0.1
    // gives the plane (0, 0, 1, -2), which is positive above z = 2. Without a slider as sender the
    // plane is set even at the minimum.
    if (slider && layer == slider->minimum())
        d->sceneRoot->setLowerClipPlane(kNoLowerClip);
    else
        d->sceneRoot->setLowerClipPlane(QVector4D(0.0f, 0.0f, 1.0f, -float(layer) * d->layerThickness));
    update();
}

void OrvoWorldView::onSliderUpPlaneChanged(int layer)
{
    const auto* slider = qobject_cast<const QAbstractSlider*>(sender());
    float height = float(layer) * d->layerThickness;
    // Layer 0 gives height 0 and is raised to 0.001, so a thin slice above the tray stays on the
    // positive side.
    if (height < kUpperClipFloor)
        height = kLowestUpperClip;
    // The normal points down here: layer 50 at 0.1 gives (0, 0, -1, 5), positive below z = 5. The
    // maximum switches the clip off whatever the height is.
    if (slider && layer == slider->maximum())
        d->sceneRoot->setUpperClipPlane(kNoUpperClip);
    else
        d->sceneRoot->setUpperClipPlane(QVector4D(0.0f, 0.0f, -1.0f, height));
    update();
}

void OrvoWorldView::setManipulator(bool on)
{
    // The flag outlasts this call, since later changes to modes 2, 3 and 4 read it.
    m_manipulatorEnabled = on;
    d->trackBall->setVisible(on);
    d->selectionBox->setVisible(on);
    update();
}

void OrvoWorldView::onChangeFontProperty(OrvoFontProperty fontProperty)
{
    d->fontProperty = fontProperty;
    // The font is set before the preview letters are made from it. They are then hidden until a
    // later preview.
    d->text3d->setFontProperty(fontProperty);
    d->text3d->createPreviewLetters();
    d->text3d->isShowFont(false);
    update();
    Q_EMIT ChangeFontProperty(fontProperty);
}

void OrvoWorldView::onFontModeClickLTN(QPoint point)
{
    // The preview is refreshed at the click first, and text is added only if the letters are shown
    // after that.
    previewTextAtPointer(point);
    d->textAnchor = point;
    if (d->text3d->isFontShown())
        addTextAtClick(point);
}

// The argument is ignored, so either value arms the tool again after onWigetButtonClickRepairScan
// has disarmed it.
void OrvoWorldView::onCanReclickReapairScanDentalModel(bool /*can*/)
{
    d->gumLineManager->resetEdit();
    d->scanRepairArmed = true;
    update();
    d->instanceManager->clearSelectionWithUndo();
}

void OrvoWorldView::onDigHoleModle(bool /*can*/)
{
    d->digHoleArmed = true;
    update();
    d->instanceManager->clearSelectionWithUndo();
}

// Only arming clears the selection: the panel disarms the tool when Cut is
// pressed, and a clear then would be an undo step of its own beside the cut's.
void OrvoWorldView::onSpliteModle(bool can)
{
    d->cutArmed = can;
    update();
    if (can)
        d->instanceManager->clearSelectionWithUndo();
}

void OrvoWorldView::onWigetButtonClickRepairScan(double z, double baseHeight, QVector3D normal, QVector3D point)
{
    if (!d->scanRepairArmed)
        return;
    // The base height is kept even when nothing is selected and the call ends below. In that case
    // the tool also stays armed.
    d->baseHeight = float(baseHeight);
    const QList<OrvoModelInstance*> selected = d->instanceManager->selectedInstances();
    if (selected.isEmpty())
        return;
    if (selected.size() == 1)
        Q_EMIT scanDentalModelReapair(selected.first(), float(z), float(baseHeight), normal, point);
    else
        Q_EMIT scanDentalModelListReapair(selected, float(z), float(baseHeight), normal, point);
    // One request uses up the arming, so further clicks do nothing until
    // onCanReclickReapairScanDentalModel runs.
    d->scanRepairArmed = false;
    hideCutPlane();
    update();
}

void OrvoWorldView::onChangeHelperPlanePosiztion(float z)
{
    const QList<OrvoModelInstance*> selected = d->instanceManager->selectedInstances();
    if (selected.size() != 1 || !d->scanRepairArmed)
        return;
    // The signal carries the height as asked for. The limits below apply only to the plane that is
    // drawn.
    Q_EMIT setPlanePos(z);
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    split->setView(this);
    const OrvoBoundingBox box = selected.first()->getBound();
    // For a model from 0 to 10, a z of 12 becomes 9.9 and a z of -1 becomes 0.1. The lower limit
    // is applied last, so it wins for a model less than 0.2 high.
    z = std::max(std::min(z, box.zMax() - kHelperPlaneInset), box.zMin() + kHelperPlaneInset);
    const QVector3D centre = box.center();
    split->setPlanePosition(QVector3D(centre.x(), centre.y(), z));
    // A model 40 wide gets an x scale of 40 * 0.25 + 0.2 = 10.2.
    split->setPlaneScale(QVector3D((box.xMax() - box.xMin()) * 0.25f + 0.2f, (box.yMax() - box.yMin()) * 0.25f + 0.2f,
                                   1.0f));
    split->setPlaneVisible(true, box.minimum(), box.maximum());
    update();
}

void OrvoWorldView::onSetBaseHeight(float height)
{
    d->baseHeight = height;
}

void OrvoWorldView::onReferencePlaneSet(bool on)
{
    d->referencePlaneMode = on;
    // Only switching off drops the gum line edit and the coloured clip plane. The cut plane and
    // the dig shape are reset both ways.
    if (!on) {
        d->gumLineManager->resetEdit();
        if (d->gumLineInstance)
            d->gumLineInstance->setClipColorPlane(QVector4D());
    }
    hideCutPlane();
    OrvoBoolOperationHelper* dig = OrvoBoolOperationHelper::instance();
    if (dig->shapeState())
        dig->setShapeState(0);
}

void OrvoWorldView::onClipPlaneSet(bool on)
{
    d->clipPlanePickMode = on;
    // Turning the mode on or off both drop the points of the current line, if there is one.
    OrvoGumLineManager& lines = *d->gumLineManager;
    if (lines.currentLine())
        lines.currentLine()->clearPoints();
    lines.resetEdit();
    update();
}
