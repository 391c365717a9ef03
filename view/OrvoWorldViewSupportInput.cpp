// Support editing in the tray view (operation mode 6): what lies under the
// pointer (a model point, a support part, the tray), the hover feedback, and
// which support-manager operation a press, a drag step and a release call.
#include "view/OrvoWorldView.h"

#include "scene/OrvoSupportInstance.h"
#include "scene/OrvoSupportPoint.h"
#include "scene/OrvoUniform.h"
#include "supportedit/OrvoHemispheroidIndicator.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoSupportParam.h"
#include "view/OrvoWorldViewPrivate.h"
#include "view/detail/OrvoViewLog.h"

#include <QMouseEvent>

#include <cmath>

namespace {

// The drag handler ignores a style other than these two, while press and release treat it as
// advanced.
constexpr int kNormalStyle = 0;
constexpr int kAdvancedStyle = 1;
// Parts are drawn see-through below this support transparency.
constexpr float kOpaqueSupports = 0.999f;
// This tolerance decides whether a point counts as on the tray, and the next one is the looser
// limit for starting a support there. A z of 0.00005 fails the first and passes the second.
constexpr float kOnTray = 1e-5f;
constexpr float kAboveTray = 1e-4f;
// The grow drag skips steps of fewer pixels than this in both directions.
constexpr int kGrowStepPixels = 10;
const QVector4D kPlaceableColour(0.0f, 0.91372f, 0.0f, 1.0f);
const QVector4D kNotPlaceableColour(0.86274f, 0.28235f, 0.07843f, 1.0f);
const QVector3D kTrayNormal(0.0f, 0.0f, 1.0f);

// Read afresh in each handler, so a change of style takes effect at the next event, even within
// one gesture.
int editStyle()
{
    return OrvoSupportParam::instance()->mode();
}

bool onTrayPlane(const QVector3D& p)
{
    return std::abs(p.z()) <= kOnTray;
}

// The node of the part as its record holds it; null where the record does
// not name this node.
QWeakPointer<OrvoSupportInstance> nodeOf(OrvoSupportInstance* part)
{
    if (!part || !part->supportPoint())
        return {};
    const QWeakPointer<OrvoSupportInstance> node = part->supportPoint()->instance;
    // The strong reference lasts only for the comparison. What is returned is weak and does not
    // keep a deleted part alive.
    return node.toStrongRef().data() == part ? node : QWeakPointer<OrvoSupportInstance>();
}

// Around each support handler: the parts kept from earlier events are
// dropped when their nodes are gone, and the ones the handler leaves behind
// are watched.
class KeptParts
{
public:
    // Each public handler makes one of these as its first statement, before it reads either part.
    // It has to be a named local, because a temporary would end at once and set the watches too
    // early.
    explicit KeptParts(OrvoWorldViewPrivate& d) : m_d(d)
    {
        forgetIfGone(m_d.hoveredPart, m_d.hoveredPartNode);
        forgetIfGone(m_d.pressedPart, m_d.pressedPartNode);
    }
    // Running this in the destructor covers every early return in the handlers, so a new return
    // needs no extra code.
    ~KeptParts()
    {
        m_d.hoveredPartNode = nodeOf(m_d.hoveredPart);
        m_d.pressedPartNode = nodeOf(m_d.pressedPart);
    }
    KeptParts(const KeptParts&) = delete;
    KeptParts& operator=(const KeptParts&) = delete;

private:
    static void forgetIfGone(OrvoSupportInstance*& part, const QWeakPointer<OrvoSupportInstance>& node)
    {
        // An expired watch still differs from none; a part whose record
        // never named its node is kept as it is.
        const bool watched = node != QWeakPointer<OrvoSupportInstance>();
        if (part && watched && node.isNull())
            part = nullptr;
    }

    OrvoWorldViewPrivate& m_d;
};

}  // namespace

// Compares window depth, where smaller is nearer, not distance in the scene. With the support at
// 0.40 and the model at 0.42 the support is nearer. Equal depths give false, so the model wins a
// tie.
bool OrvoWorldView::supportNearer(const QVector3D& modelPoint, const QVector3D& supportPoint) const
{
    const QMatrix4x4 window = windowMatrix();
    return window.map(supportPoint).z() < window.map(modelPoint).z();
}

void OrvoWorldView::markPart(OrvoSupportInstance* part, const spOrvoStateSet& stateSet)
{
    // The part gets the shared state set itself, so one mark replaces another instead of adding to
    // it.
    if (part)
        part->setStateSet(stateSet);
}

// The hover colour comes off a part the pointer left, unless the part is
// selected or drawn see-through (touch points are never see-through).
void OrvoWorldView::leavePart(OrvoSupportInstance* part)
{
    if (!part || d->supportManager->isSupportSelected(part))
        return;
    if (d->sceneRoot->getSupportTransparency() >= kOpaqueSupports || part->isTouchType())
        markPart(part, d->editMarkStateSet);
}

// Leaves behind what the press works from: hoveredPart, hoveredInstance, the hover point and
// normal, and supportable. The press does no model pick of its own, so these must be current.
void OrvoWorldView::supportHover(QMouseEvent* event)
{
    const KeptParts kept(*d);
    const QPoint p = event->position().toPoint();
    OrvoModelInstance* instance = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(p, instance, point, normal, triangle);
    OrvoSupportInstance* part = nullptr;
    QVector3D partPoint, partNormal;
    d->supportHit = intersectSupportPoint(p, part, partPoint, partNormal, false);
    // Keeps just the nearer of the two hits. After a hover hoveredPart and hoveredInstance are
    // therefore never both set.
    if (d->pickHit && d->supportHit) {
        if (supportNearer(point, partPoint))
            d->pickHit = false;
        else
            d->supportHit = false;
    }
    OrvoSupportManager& supports = *d->supportManager;
    if (d->supportHit) {
        d->pickHit = false;
        // Nothing is restyled while the pointer stays on one part. On a change the old part loses
        // its colour before hoveredPart is overwritten.
        if (part != d->hoveredPart) {
            leavePart(d->hoveredPart);
            // A selected part keeps its selected look under the pointer.
            if (!supports.isSupportSelected(part))
                markPart(part, d->hoverStateSet);
            d->hoveredPart = part;
        }
    } else {
        leavePart(d->hoveredPart);
        d->hoveredPart = nullptr;
    }
    // Without a model point the placing feedback goes and supportable turns false, so a click here
    // cannot add a support. The old hoverPoint and hoverNormal stay but are not to be used.
    if (!d->pickHit) {
        d->sceneRoot->setMarkerVisible(false);
        d->hemispheroidIndicator->setVisible(false);
        d->supportable = false;
        d->hoveredInstance = nullptr;
        return;
    }
    d->hemispheroidIndicator->setVisible(true);
    d->hoverPoint = point;
    d->hoverNormal = normal;
    d->hemispheroidTransform->setPosition(point);
    // Turns the indicator's up axis onto the surface normal by the shortest rotation.
    d->hemispheroidTransform->setAttitude(QQuaternion::rotationTo(kTrayNormal, normal));
    d->sceneRoot->setMarkerVisible(true);
    d->sceneRoot->setMarkerHeight(point.z());
    update();
    const OrvoSupportParam& param = *OrvoSupportParam::instance();
    // Unit length is needed because the z part is compared with a cosine. With a limit of 0.5, a
    // face pointing straight down gives 1 and passes, and a vertical wall gives 0 and fails. With
    // a touch radius of 0.4, a point at z = 0.3 fails too.
    const QVector3D n = normal.normalized();
    // Facing down by at least the limit, and a touch radius clear of the tray.
    d->supportable = -n.z() >= param.overhangCosine && point.z() >= param.touchRadius();
    d->hemispheroidIndicator->getOrCreateStateSet()->addUniform(
        spOrvoUniform::create(QStringLiteral("color"), d->supportable ? kPlaceableColour : kNotPlaceableColour),
        OrvoStateAttribute::ON);
    d->hoveredInstance = instance;
}

void OrvoWorldView::supportPress(QMouseEvent* event)
{
    const KeptParts kept(*d);
    OrvoSupportManager& supports = *d->supportManager;
    if (editStyle() == kNormalStyle) {
        // A press on a model starts nothing in this style: the support is added at release, if
        // supportable is still true then.
        if (!d->hoveredPart) {
            supports.onEndRefresh();
            return;
        }
        d->pressedPart = d->hoveredPart;
        supports.selectSupportInstance(d->pressedPart);
        // A column is selected, but its chain is not captured.
        if (!d->pressedPart->isColumnType())
            supports.capturePressedChain(d->pressedPart);
        return;
    }
    if (d->hoveredPart) {
        OrvoSupportInstance* found = nullptr;
        QVector3D point, normal;
        // A miss must not leave a half-filled point, so the start point falls back to the origin.
        if (!intersectSupportPoint(event->position().toPoint(), found, point, normal, true))
            point = QVector3D();
        // A press on a column starts a new support from it, unless it is a strut, which does
        // nothing. Any other part becomes the pressed part, which the drag then moves.
        if (d->hoveredPart->isColumnType()) {
            if (!d->hoveredPart->isStrutType())
                supports.onDragingStart_GenSup_fromSupport(d->hoveredPart, point);
            return;
        }
        // The mark comes off the previously pressed part before the pointer to it is replaced.
        markPart(d->pressedPart, d->editMarkStateSet);
        d->pressedPart = d->hoveredPart;
        supports.capturePressedChain(d->pressedPart);
        return;
    }
    if (d->hoveredInstance) {
        // A null pressedPart is what tells supportDragAdvanced to grow a new support instead of
        // moving a part.
        d->pressedPart = nullptr;
        supports.deselectAllSupports();
        supports.onDragingStart_GenSup_fromModel(d->hoveredInstance, d->hoverPoint, d->hoverNormal);
        return;
    }
    if (supports.isAltPressed()) {
        const QVector3D p = trayPointOrClosestAt(event);
        // The tray is centred on the origin, so half its size is the limit each way: a 200 by 100
        // tray takes x from -100 to 100 and y from -50 to 50. Points above the tray are refused as
        // well.
        if (p.z() > kAboveTray || std::abs(p.x()) > d->traySize.x() * 0.5f || std::abs(p.y()) > d->traySize.y() * 0.5f)
            return;
        d->trayPoint = p;
        supports.onDragingStart_GenSup_fromTray(p);
        return;
    }
    // The press hit nothing. supportDragAdvanced begins a rubber band only while dragState is
    // false, so an old drag has to be cleared here.
    supports.clearDragState();
    supports.onEndRefresh();
}

void OrvoWorldView::supportDrag(QMouseEvent* event)
{
    const KeptParts kept(*d);
    // A drag that leaves the view moves nothing.
    if (!rect().contains(event->position().toPoint()))
        return;
    const int style = editStyle();
    if (style == kNormalStyle)
        supportDragNormal(event);
    else if (style == kAdvancedStyle)
        supportDragAdvanced(event);
}

// The selection is worked out again at each drag step. pushBoxSelection follows once, at release.
void OrvoWorldView::supportRubberBand()
{
    showRubberBand();
    d->supportManager->selectChainsInRubberBand(pickSupportsInRect());
}

void OrvoWorldView::supportDragNormal(QMouseEvent* event)
{
    // A press that turns into a drag adds no support at release.
    d->supportable = false;
    OrvoSupportInstance* pressed = d->pressedPart;
    // A part moves only if the pointer was on it at the press. Any other drag is a rubber band.
    if (!d->supportHit || !pressed || pressed != d->hoveredPart) {
        supportRubberBand();
        return;
    }
    if (pressed->isBodyType())
        return;
    OrvoSupportManager& supports = *d->supportManager;
    OrvoModelInstance* instance = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(event->position().toPoint(), instance, point, normal, triangle);
    // Called while savedStateSet and hoveredInstance still describe the previous model. Both are
    // overwritten just below.
    restoreHoveredInstance();
    if (d->pickHit) {
        d->savedStateSet = instance->getStateSet();
        d->hoveredInstance = instance;
        // The point and normal are kept only when the manager accepts the step, so the release
        // works with the last accepted position.
        if (supports.dragPartOverModel(instance, point, normal)) {
            supports.mapBracesToOtherEnds();
            d->dragPoint = point;
            d->dragNormal = normal;
        }
        return;
    }
    // Off the model only a lower part can follow the pointer, because it can stand on the tray.
    if (!pressed->isLowerPartType())
        return;
    const QVector3D p = trayPointOrClosestAt(event);
    const bool onTray = onTrayPlane(p);
    // trayPoint keeps the last point that really lay on the tray. The closest point used otherwise
    // may be off it.
    if (onTray)
        d->trayPoint = p;
    supports.dragSelectedSupports(p, onTray);
    supports.mapBracesToOtherEnds();
    d->dragPoint = p;
    // A normal other than zero is also how supportReleaseNormal knows that a drag step took place.
    d->dragNormal = kTrayNormal;
}

void OrvoWorldView::supportDragAdvanced(QMouseEvent* event)
{
    OrvoSupportManager& supports = *d->supportManager;
    // The rubber band needs all three to be false, so a support being grown is not interrupted
    // when the pointer passes over empty space.
    if (!d->pickHit && !d->supportHit && !supports.dragState()) {
        supportRubberBand();
        return;
    }
    const QPoint p = event->position().toPoint();
    // Widget y runs down and the manager gets y running up: in a view 600 high, y = 100 is passed
    // as 500.
    supports.setMousePosition(QPoint(p.x(), height() - p.y()));
    OrvoModelInstance* instance = nullptr;
    QVector3D point, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(p, instance, point, normal, triangle);
    // From (100, 100) a step to (109, 95) is skipped, and one to (110, 100) goes through. A null
    // last position means no earlier step, so the first one is never held back.
    const bool throttled = !d->lastDragPosition.isNull() && std::abs(p.x() - d->lastDragPosition.x()) < kGrowStepPixels
                           && std::abs(p.y() - d->lastDragPosition.y()) < kGrowStepPixels;
    OrvoSupportInstance* part = nullptr;
    QVector3D partPoint, partNormal;
    if (d->pickHit) {
        d->savedStateSet = instance->getStateSet();
        d->hoveredInstance = instance;
        d->dragPoint = point;
        d->dragNormal = normal;
        // Moving a pressed part comes before the throttle check, so it follows each mouse step.
        // Only growing a new support is throttled.
        if (d->pressedPart) {
            if (supports.dragPartOverModel(instance, point, normal)) {
                supports.mapBracesToOtherEnds();
                d->dragNormal = normal;
            }
            return;
        }
        // A skipped step has already updated the drag point and the hovered model. Only the
        // support pick and the manager call are left out.
        if (throttled)
            return;
        d->supportHit = intersectSupportPoint(p, part, partPoint, partNormal, true);
        d->hoveredPart = d->supportHit ? part : nullptr;
        // A part in front of the model surface is offered to the manager as a possible end, and
        // its point is kept for the release. A part behind the surface is ignored.
        if (d->supportHit && supportNearer(point, partPoint)) {
            d->pickHit = false;
            d->supportPoint = partPoint;
            supports.onDraging_GenSup_OnModel(instance, point, normal, part, partPoint);
        } else {
            d->supportHit = false;
            supports.onDraging_GenSup_OnModel(instance, point, normal, nullptr, QVector3D());
        }
    } else {
        restoreHoveredInstance();
        const QVector3D tray = trayPointOrClosestAt(event);
        const bool onTray = onTrayPlane(tray);
        qCDebug(lcView) << "edit4  >> _drag_intersectModelPoint " << tray.z();
        d->dragPoint = tray;
        d->dragNormal = kTrayNormal;
        if (onTray)
            d->trayPoint = tray;
        // As in the normal style, only a lower part moves over the tray. Other pressed parts stay
        // where they are, and nothing is grown.
        if (d->pressedPart) {
            if (d->pressedPart->isLowerPartType()) {
                supports.dragSelectedSupports(tray, onTray);
                supports.mapBracesToOtherEnds();
            }
            return;
        }
        if (throttled)
            return;
        d->supportHit = intersectSupportPoint(p, part, partPoint, partNormal, true);
        d->hoveredPart = d->supportHit ? part : nullptr;
        supports.onDraging_GenSup_OnTray(tray, onTray, d->hoveredPart, d->supportHit ? partPoint : QVector3D());
    }
    // The position is recorded only while the manager has a start point. Otherwise it is reset to
    // null, which lets the next step through at once.
    d->lastDragPosition = supports.dragStartPoint() ? p : QPoint();
}

void OrvoWorldView::supportRelease(QMouseEvent* event)
{
    const KeptParts kept(*d);
    // A rubber band ends here in both styles, before the code that adds, moves or deletes
    // supports.
    if (d->movedSincePress && d->rubberBandActive) {
        d->dragRect->setVisible(false);
        d->supportManager->pushBoxSelection();
        return;
    }
    if (editStyle() == kNormalStyle)
        supportReleaseNormal();
    else
        supportReleaseAdvanced(event);
}

void OrvoWorldView::supportReleaseNormal()
{
    OrvoSupportManager& supports = *d->supportManager;
    // Still true only if the press did not become a drag, since supportDragNormal clears it. A
    // plain click on a suitable overhang therefore adds a support.
    if (d->supportable) {
        supports.addSupportAtPickedPoint(d->hoveredInstance, d->hoverPoint, d->hoverNormal, context());
    } else if (!d->supportHit) {
        // The release was neither on a placeable point nor on a part, so it clears the selection.
        d->pressedPart = nullptr;
        supports.deselectAllSupports();
    } else {
        // A click on a part changes nothing at release.
        if (d->dragNormal.isNull())
            return;
        if (d->pressedPart == d->hoveredPart) {
            if (d->pressedPart && d->pressedPart->isBodyType())
                return;
            supports.deleteOrMoveSelectedSupports(d->dragPoint, d->dragNormal, d->hoveredInstance != nullptr,
                                                  d->trayPoint);
        }
        // Back to zero, so that a later plain click is not taken for the end of this drag.
        d->dragNormal = QVector3D();
    }
    d->hoveredPart = nullptr;
}

void OrvoWorldView::supportReleaseAdvanced(QMouseEvent* event)
{
    OrvoSupportManager& supports = *d->supportManager;
    const QVector3D p0 = trayPointOrClosestAt(event);
    if (d->hoveredPart) {
        // A press and release without movement is handed over as a click, and the pressed and
        // hovered parts are kept.
        if (!d->movedSincePress) {
            supports.onEndNoDragMouse();
            return;
        }
        // True while a new support is being grown, which then ends on the model, on another
        // support or on the tray, tested in that order. Otherwise an existing part was moved and
        // its drag is finished.
        if (supports.dragState()) {
            if (d->hoveredInstance)
                supports.onDragingEnd_GenSup_OnModel(d->hoveredInstance);
            else if (supports.dragStartPoint())
                supports.onDragingEnd_GenSup_onSupport(d->hoveredPart, d->supportPoint);
            else
                supports.onDragingEnd_GenSup_OnTray(d->trayPoint, onTrayPlane(p0));
        } else {
            supports.finishPartDrag(d->dragPoint, d->dragNormal, d->hoveredInstance != nullptr, d->trayPoint);
        }
        d->pressedPart = nullptr;
        supports.deselectAllSupports();
        d->hoveredPart = nullptr;
        return;
    }
    const QPoint at = event->position().toPoint();
    qCDebug(lcView).nospace() << "_eventPos:" << at.x() << "," << at.y();
    if (!d->movedSincePress) {
        supports.onEndNoDragMouse();
        return;
    }
    // With no part under the pointer the new support ends on the model if there is one, else on
    // the tray. The tray call gets the last point that lay on the tray and whether the release
    // itself did.
    if (d->hoveredInstance)
        supports.onDragingEnd_GenSup_OnModel(d->hoveredInstance);
    else
        supports.onDragingEnd_GenSup_OnTray(d->trayPoint, onTrayPlane(trayPointOrClosestAt(event)));
    d->hoveredPart = nullptr;
}
