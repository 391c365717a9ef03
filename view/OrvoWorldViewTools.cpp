// Placement tools of the tray view: laying a picked face on the tray,
// aiming the hole primitive, placing the cut plane and the dental plane,
// and the three-point plane of the cut and dental tools.
#include "view/OrvoWorldView.h"

#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "dental/OrvoGumLineManager.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoUniform.h"
#include "view/OrvoWorldViewPrivate.h"
#include "view/detail/OrvoViewLog.h"

#include <QMouseEvent>

#include <cmath>

namespace {

// Drives the placement tools from mouse events. Hovering picks the surface point and moves an
// indicator, the hole tool or the cut plane there; press and release then act on the state the
// hover left in the private data. The three-point tools collect points in gumLineManager until
// kLinePoints are reached, derive a downward normal from the first three and pass it to the split
// helper. pickHit, pickedInstance and gumPointPicked carry results from one handler to the next,
// so the handlers depend on hover, press, drag and release arriving in that order.
constexpr int kCutToolMode = 11;
constexpr int kDentalToolMode = 13;
const QVector3D kDown(0.0f, 0.0f, -1.0f);
const QVector3D kUp(0.0f, 0.0f, 1.0f);
const QVector4D kArrowColour(1.0f, 0.5f, 0.0f, 1.0f);
const QVector4D kPointColour(0.0f, 1.0f, 0.0f, 1.0f);
// Below this share of |p1 - p0| |p2 - p0| the three points lie on a line.
constexpr double kCollinearLimit = 1e-9;

void colourNode(OrvoNode& node, const QVector4D& colour)
{
    node.getOrCreateStateSet()->addUniform(spOrvoUniform::create(QStringLiteral("color"), colour),
                                           OrvoStateAttribute::ON);
}

// The mirror of the instance's flags as a matrix (its own inverse).
QMatrix4x4 mirrorMatrix(int flags)
{
    QMatrix4x4 m;
    m.scale(flags & OrvoModelInstance::MirrorX ? -1.0f : 1.0f, flags & OrvoModelInstance::MirrorY ? -1.0f : 1.0f,
            flags & OrvoModelInstance::MirrorZ ? -1.0f : 1.0f);
    return m;
}

// A quarter of the X and Y extents plus 0.2, so a flat extent still gives a scale above zero: a
// box of 40 by 20 gives 10.2 by 5.2.
QVector3D planeScaleFor(const OrvoBoundingBox& box)
{
    return QVector3D((box.xMax() - box.xMin()) * 0.25f + 0.2f, (box.yMax() - box.yMin()) * 0.25f + 0.2f, 1.0f);
}

// The cut plane's size over a model: a quarter of its longest side.
QVector3D threePointScaleFor(const OrvoBoundingBox& box)
{
    const float dx = box.xMax() - box.xMin();
    const float dy = box.yMax() - box.yMin();
    const float dz = box.zMax() - box.zMin();
    const float s = dz > dx ? dz : std::max(dx, dy);
    return QVector3D(s / 4.0f, s / 4.0f, 1.0f);
}

// The fourth component is n·p, so points x on the plane satisfy n·x = w, not n·x + w = 0. For n =
// (0, 0, -1) and p = (3, 4, 5) the result is (0, 0, -1, -5).
QVector4D clipColourPlane(const QVector3D& n, const QVector3D& p)
{
    return QVector4D(n, QVector3D::dotProduct(n, p));
}

}  // namespace

void OrvoWorldView::hoverWithStateSet(OrvoModelInstance* instance)
{
    if (instance == d->hoveredInstance)
        return;
    // There is one slot for a saved state set, so the previous instance must get its own back
    // before the slot is overwritten below.
    restoreHoveredInstance();
    if (!instance)
        return;
    d->savedStateSet = instance->getStateSet();
    instance->setStateSet(d->hoverStateSet);
    d->hoveredInstance = instance;
}

void OrvoWorldView::restoreHoveredInstance()
{
    // Only an instance that still wears the hover state set is restored. One that was given
    // another set meanwhile keeps it, and so does one that planeFollowHover noted as hovered
    // without changing its set.
    if (d->hoveredInstance && d->hoveredInstance->getStateSet() == d->hoverStateSet)
        d->hoveredInstance->setStateSet(d->savedStateSet);
    d->hoveredInstance = nullptr;
}

// ---- lay face flat ------------------------------------------------------

void OrvoWorldView::faceFlatHover(QMouseEvent* event)
{
    OrvoModelInstance* instance = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(event->position().toPoint(), instance, point, normal, triangle);
    if (!d->pickHit) {
        d->normalIndicator->setVisible(false);
        restoreHoveredInstance();
        return;
    }
    normal.normalize();
    d->normalIndicator->setVisible(true);
    d->hoverPoint = point;
    d->hoverNormal = normal;
    d->normalIndicatorTransform->setPosition(point);
    // The attitude carries +Z onto the face normal; a face looking along +X gives a quarter turn
    // about Y.
    d->normalIndicatorTransform->setAttitude(QQuaternion::rotationTo(kUp, normal));
    colourNode(*d->normalIndicator, kArrowColour);
    hoverWithStateSet(instance);
}

// The turn that lays the hovered face on the tray. The model's mirror
// stands outside its rotation, so the turn is worked out in the unmirrored
// frame: there the face normal is M⁻¹n and "down" is M⁻¹(0, 0, −1).
void OrvoWorldView::faceFlatPress()
{
    qCDebug(lcView) << "selectFace:";
    OrvoModelInstance* instance = d->hoveredInstance;
    // The press does not pick again: it uses the instance and normal of the last hover, and a
    // hover that missed has cleared the instance.
    if (!instance)
        return;
    const QMatrix4x4 mirror = mirrorMatrix(instance->getMirrorFlags());
    // With MirrorX set, a face normal of (1, 0, 0) becomes (-1, 0, 0) while down stays (0, 0, -1),
    // so the turn takes -X to -Z.
    const QVector3D normal = mirror.mapVector(d->hoverNormal.normalized());
    const QQuaternion turn = QQuaternion::rotationTo(normal, mirror.mapVector(kDown));
    d->instanceManager->alignFaceToPlane(instance, turn);
}

// ---- dig hole -----------------------------------------------------------

void OrvoWorldView::digHoleHover(QMouseEvent* event)
{
    if (!d->digHoleArmed)
        return;
    OrvoModelInstance* instance = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(event->position().toPoint(), instance, point, normal, triangle);
    OrvoBoolOperationHelper* dig = OrvoBoolOperationHelper::instance();
    // Over an unselected model the tool shape is switched off but pickHit stays true, which is why
    // digHoleRelease tests the shape state as well.
    if (!d->pickHit || !isSelected(instance)) {
        dig->setShapeState(0);
        return;
    }
    // The tool makes a scaled model's normal unit before it places itself.
    dig->setShapeState(1);
    dig->checkAhead(instance);
    dig->setPickedPoint(point);
    dig->setPickedNormal(normal);
    dig->updateToolPlacement();
}

void OrvoWorldView::digHoleRelease(QMouseEvent* event)
{
    OrvoBoolOperationHelper* dig = OrvoBoolOperationHelper::instance();
    if (d->pickHit && dig->shapeState()) {
        OrvoModelInstance* instance = nullptr;
        QVector3D point, normal;
        unsigned triangle = 0;
        // The pick is repeated at the release position, as the pointer may have left the model
        // since the last hover. If it fails or meets an unselected model, no hole is requested and
        // the tool stays armed.
        if (intersectModelPoint(event->position().toPoint(), instance, point, normal, triangle)
            && isSelected(instance)) {
            Q_EMIT BoolDigHole(instance);
            Q_EMIT setUIstate();
            d->digHoleArmed = false;
        }
        d->pickHit = false;
        return;
    }
    d->pickHit = false;
    if (!d->pickedInstance)
        applySelectionRule();
}

// ---- cut and dental plane following the model ---------------------------

void OrvoWorldView::planeFollowHover(QMouseEvent* event)
{
    const int mode = d->operationMode;
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    if (mode == kDentalToolMode)
        split->rotatePlane(0, 0.0f);
    OrvoModelInstance* instance = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(event->position().toPoint(), instance, point, normal, triangle);
    split->setView(this);
    // An unselected model counts as a miss, and clearing pickHit keeps cutRelease from requesting
    // a cut on it.
    if (!d->pickHit || !isSelected(instance)) {
        d->pickHit = false;
        d->hoveredInstance = nullptr;
        return;
    }
    d->hoveredInstance = instance;
    OrvoModelInstanceManager& manager = *d->instanceManager;
    OrvoBoundingBox box;
    // The dental tool sizes the plane to the model under the pointer; otherwise it is sized to the
    // whole selection, which is also handed to the split helper.
    if (mode == kDentalToolMode) {
        box = instance->getBound();
    } else {
        box = manager.selectionBoundingBox();
        split->setInstances(manager.selectedInstances());
    }
    split->setPlanePosition(point);
    split->setPlaneScale(planeScaleFor(box));
    split->setPlaneVisible(true, box.minimum(), box.maximum());
    // The cut tool reports the full point, the other mode only its height.
    if (mode == kCutToolMode)
        Q_EMIT setPlanePos2(point);
    else
        Q_EMIT setPlanePos(point.z());
}

// ---- three-point plane --------------------------------------------------

bool OrvoWorldView::threePointNormal(QVector3D& normal) const
{
    const QList<QVector3D>& p = d->gumLineManager->pickedPoints();
    // The code below reads p[0] to p[2], so kLinePoints must not drop below 3.
    if (p.size() < OrvoGumLineManager::kLinePoints)
        return false;
    // In double: the test compares a small cross product with the sides.
    const double a[3] = {double(p[1].x()) - p[0].x(), double(p[1].y()) - p[0].y(), double(p[1].z()) - p[0].z()};
    const double b[3] = {double(p[2].x()) - p[0].x(), double(p[2].y()) - p[0].y(), double(p[2].z()) - p[0].z()};
    // The cross product of the two sides from p[0]. For (0, 0, 0), (10, 0, 0) and (0, 10, 0) it is
    // (0, 0, 100), with a length of 100 against a side product of 100, far above the limit.
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double cross = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    const double sides = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // Coincident points give 0 on both sides and would pass the first test, so the second one
    // rejects them before the division by cross. Written as negations, the tests also reject NaN.
    if (!(cross >= kCollinearLimit * sides) || !(cross > 0.0))
        return false;
    normal = QVector3D(float(c[0] / cross), float(c[1] / cross), float(c[2] / cross));
    // The sign of the cross product depends on the order of picking. Turning it downward makes the
    // order irrelevant, so (0, 0, 1) becomes (0, 0, -1); a normal with z = 0 keeps its sign.
    if (normal.z() > 0.0f)
        normal = -normal;
    return true;
}

// The hovered triangle goes along as the point's tag.
void OrvoWorldView::addReferencePoint()
{
    // Instance, point, normal and triangle come from the last threePointHover, not from the
    // release event. A negative triangle is stored as 0.
    d->gumLineManager->addPoint(d->toolInstance, d->hoverPoint, d->hoverNormal, float(std::max(0, d->hoverTriangle)),
                                context(), false);
}

// With equal heights the point picked last wins; an empty list gives the origin.
QVector3D OrvoWorldView::lowestPickedPoint() const
{
    const QList<QVector3D>& p = d->gumLineManager->pickedPoints();
    QVector3D lowest = p.value(0);
    for (const QVector3D& q : p) {
        if (q.z() <= lowest.z())
            lowest = q;
    }
    return lowest;
}

// The cut plane through the first picked point, turned to the normal.
void OrvoWorldView::placeThreePointPlane(const QVector3D& normal)
{
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    split->setView(this);
    // Callers reach this only after threePointNormal has succeeded, so the first point exists.
    split->setPlanePosition(d->gumLineManager->pickedPoints().value(0));
    split->setPlaneNormal(kDown);
    split->setPlaneNormal(normal);
    // Kept in the manager too, because dentalRelease reads it back when a click chooses the side.
    d->gumLineManager->setPlaneNormal(normal);
}

void OrvoWorldView::threePointHover(QMouseEvent* event)
{
    OrvoModelInstance* instance = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(event->position().toPoint(), instance, point, normal, triangle);
    if (d->pickHit) {
        d->pointIndicator->setVisible(true);
        d->pointIndicatorTransform->setPosition(point);
        colourNode(*d->pointIndicator, kPointColour);
        d->hoverPoint = point;
        d->hoverNormal = normal;
        d->hoverTriangle = int(triangle);
        // addReferencePoint takes these four values on release, so they must all describe the same
        // hit.
        d->toolInstance = instance;
    } else {
        d->pointIndicator->setVisible(false);
        d->toolInstance = nullptr;
    }
    if (d->gumLineManager->pickedPoints().size() < OrvoGumLineManager::kLinePoints)
        return;
    // Once all points are set there is none left to place, so the indicator shown above is hidden
    // again.
    d->pointIndicator->setVisible(false);
    QVector3D planeNormal;
    if (d->operationMode == kDentalToolMode && threePointNormal(planeNormal)) {
        showCutPlane(OrvoBoundingBox());
        OrvoBoolOperationHelper::instance()->setShapeState(0);
    }
}

void OrvoWorldView::controlPointDrag(QMouseEvent* event)
{
    const int mode = d->operationMode;
    OrvoGumLineManager& lines = *d->gumLineManager;
    const bool complete = lines.pickedPoints().size() >= OrvoGumLineManager::kLinePoints;
    QVector3D n;
    // No control point was grabbed on the press, so nothing moves; the cut tool just shows its
    // finished plane again.
    if (!d->gumPointPicked) {
        if (mode == kCutToolMode && complete && threePointNormal(n))
            showCutPlane(OrvoBoundingBox());
        return;
    }
    d->pointIndicator->setVisible(false);
    OrvoModelInstance* instance = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    // When the pointer leaves the surface, the dragged point stays at its last hit.
    if (!intersectModelPoint(event->position().toPoint(), instance, point, normal, triangle))
        return;
    // The point has to move first, since threePointNormal reads the manager's list.
    lines.movePickedPoint(point, normal);
    d->gumLineInstance = instance;
    if (!complete || !threePointNormal(n))
        return;
    placeThreePointPlane(n);
    if (mode == kCutToolMode) {
        showCutPlane(OrvoBoundingBox());
        return;
    }
    // Past this point only the dental side is left: it reports the plane and colours the picked
    // model by it, which the cut tool does not do.
    const QVector3D lowest = lowestPickedPoint();
    Q_EMIT setPlaneNormalAndPoint(n, lowest);
    if (d->pickedInstance)
        d->pickedInstance->setClipColorPlane(clipColourPlane(n, lowest));
}

// ---- cut ----------------------------------------------------------------

void OrvoWorldView::cutPress(QMouseEvent* event)
{
    OrvoGumLineManager& lines = *d->gumLineManager;
    if (d->cutArmed && d->clipPlanePickMode) {
        qCDebug(lcView) << "11111111111";
        d->pickedInstance = pickInstance(event->position().toPoint());
        // The first point binds the tool to one model, which becomes the selection. Later presses
        // on another model return before a control point is looked for.
        if (lines.pickedPoints().isEmpty()) {
            d->instanceManager->clearSelectionWithUndo();
            selectInstanceAt(event);
            lines.setInstance(d->pickedInstance);
        } else if (d->pickedInstance != lines.instance()) {
            return;
        }
        pickGumLinePoint(event);
    } else {
        selectInstanceAt(event);
    }
    // With nothing picked, the selection is recorded before a possible drag; cutRelease commits
    // the change if the pointer moved.
    if (!d->pickedInstance) {
        d->instanceManager->snapshotSelection();
        Q_EMIT setSpliteBntDisable();
    }
}

void OrvoWorldView::cutRelease(QMouseEvent* /*event*/)
{
    OrvoGumLineManager& lines = *d->gumLineManager;
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    const bool complete = lines.pickedPoints().size() >= OrvoGumLineManager::kLinePoints;
    QVector3D n;
    // A release after a drag ends here, so it never adds a point or requests a cut.
    if (d->movedSincePress) {
        d->instanceManager->commitSelectionChange();
        d->dragRect->setVisible(false);
        if (complete && threePointNormal(n))
            showCutPlane(OrvoBoundingBox());
        return;
    }
    if (!d->cutArmed)
        return;
    if (d->pickHit && !d->clipPlanePickMode) {
        // The cut request: once per arming.
        Q_EMIT BoolSplite1();
        d->pickHit = false;
        d->cutArmed = false;
        Q_EMIT setSpliteBntDisable();
        Q_EMIT setUIstate();
        return;
    }
    if (d->pickHit && d->clipPlanePickMode && !complete) {
        // cutPress returns early on a foreign model but leaves it in pickedInstance; it is dropped
        // here and no point is added.
        if (d->pickedInstance != lines.instance()) {
            d->pickedInstance = nullptr;
            d->gumPointPicked = false;
            return;
        }
        addReferencePoint();
        // The size is read again because `complete` was taken before the point was added. Three
        // points on a line stay in the list without a plane, and dragging one of them can still
        // give a valid normal.
        if (lines.pickedPoints().size() < OrvoGumLineManager::kLinePoints || !threePointNormal(n))
            return;
        const OrvoBoundingBox box = d->pickedInstance ? d->pickedInstance->getBound() : OrvoBoundingBox();
        split->setPlaneScale(threePointScaleFor(box));
        placeThreePointPlane(n);
        showCutPlane(box);
        split->setInstances(d->instanceManager->selectedInstances());
        Q_EMIT clipBtnEnable(true);
        d->cutArmed = true;
        return;
    }
    // With all points already present, a plain click adds nothing; it shows the plane again and
    // enables the clip button.
    if (complete && threePointNormal(n)) {
        showCutPlane(OrvoBoundingBox());
        Q_EMIT clipBtnEnable(true);
        d->cutArmed = true;
    }
}

// ---- dental plane -------------------------------------------------------

void OrvoWorldView::dentalPress(QMouseEvent* event)
{
    OrvoGumLineManager& lines = *d->gumLineManager;
    OrvoModelInstanceManager& manager = *d->instanceManager;
    d->pickedInstance = pickInstance(event->position().toPoint());
    OrvoModelInstance* picked = d->pickedInstance;
    if (d->referencePlaneMode) {
        // Only a press on a selected model can grab a control point, which controlPointDrag then
        // moves.
        if (isSelected(picked))
            pickGumLinePoint(event);
    } else if (isSelected(picked)) {
        // The scan repair by click, onto a flat base under the click.
        if (manager.selectedInstances().size() == 1) {
            // The repair works on a single model, so with several selected the click only resets
            // the line edit below. The height of the clicked point goes out with the request.
            OrvoModelInstance* instance = nullptr;
            QVector3D point, normal;
            unsigned triangle = 0;
            if (intersectModelPoint(event->position().toPoint(), instance, point, normal, triangle)) {
                Q_EMIT scanDentalModelReapair(instance, point.z(), d->baseHeight, kDown, QVector3D());
                d->scanRepairArmed = false;
                Q_EMIT setUIstate();
            }
        }
        Q_EMIT setScanDentalBntDisable();
        lines.resetEdit();
        d->gumLineInstance = picked;
    }
    // Before the first point, the press selects the model and binds it to the lines; dentalRelease
    // accepts points only on that model.
    if (lines.pickedPoints().isEmpty()) {
        manager.clearSelectionWithUndo();
        selectInstanceAt(event);
        lines.setInstance(d->pickedInstance);
    }
}

void OrvoWorldView::dentalRelease(QMouseEvent* event)
{
    if (d->movedSincePress) {
        d->instanceManager->commitSelectionChange();
        d->dragRect->setVisible(false);
        // The grabbed point is released with the model, so the next drag needs a new press.
        d->pickedInstance = nullptr;
        d->gumPointPicked = false;
        return;
    }
    OrvoModelInstance* picked = d->pickedInstance;
    if (!d->referencePlaneMode || !picked)
        return;
    OrvoGumLineManager& lines = *d->gumLineManager;
    const QList<QVector3D>& points = lines.pickedPoints();
    QVector3D n;
    if (points.size() < OrvoGumLineManager::kLinePoints) {
        if (picked != lines.instance()) {
            d->pickedInstance = nullptr;
            d->gumPointPicked = false;
            return;
        }
        addReferencePoint();
        // Only the click that completes the set builds the plane; if the points are collinear,
        // nothing is shown and they remain for dragging.
        if (lines.pickedPoints().size() == OrvoGumLineManager::kLinePoints && threePointNormal(n)) {
            const OrvoBoundingBox box = picked->getBound();
            OrvoModeSpliteHelper::instance()->setPlaneScale(threePointScaleFor(box));
            placeThreePointPlane(n);
            // All three points lie on the plane, so the choice does not change n·p beyond
            // rounding, but it does decide which point is reported.
            const QVector3D lowest = lowestPickedPoint();
            Q_EMIT setPlaneNormalAndPoint(n, lowest);
            showCutPlane(box);
            Q_EMIT scanBtnEnable(true);
            picked->setClipColorPlane(clipColourPlane(n, lowest));
        }
    } else if (threePointNormal(n)) {
        // The normal just computed only proves that the points span a plane; the stored one
        // replaces it below, as an earlier click may have turned it.
        OrvoModelInstance* instance = nullptr;
        QVector3D point, normal;
        unsigned triangle = 0;
        const bool hit = intersectModelPoint(event->position().toPoint(), instance, point, normal, triangle);
        showCutPlane(OrvoBoundingBox());
        const QVector3D p0 = points.first();
        // The clicked side becomes the positive side.
        n = lines.planeNormal();
        // With n = (0, 0, -1), p0 at height 5 and a click at height 8, -5 > -8 holds and n turns
        // to (0, 0, 1). A click at height 2 compares -5 with -2 and keeps n. A miss also keeps it.
        if (hit && QVector3D::dotProduct(n, p0) > QVector3D::dotProduct(n, point))
            n = -n;
        // Stored for the next click: a second click on the same side then changes nothing.
        lines.setPlaneNormal(n);
        Q_EMIT setPlaneNormalAndPoint(n, p0);
        picked->setClipColorPlane(clipColourPlane(n, p0));
    }
    d->pickedInstance = nullptr;
    d->gumPointPicked = false;
}
