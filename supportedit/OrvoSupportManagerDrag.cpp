// Dragging the end of a pressed support chain: over its model the end slides
// on the surface, over the tray a foot follows, beyond the tray the lower end
// hangs at the cursor. The release makes the drag one undo step, or deletes
// a chain dropped beyond the tray.
#include "supportedit/OrvoSupportManager.h"

#include "instances/EditDragSupportCommand.h"
#include "scene/OrvoSceneNode.h"
#include "supportedit/EditDragRecord.h"

#include <QQuaternion>

#include <cmath>
#include <utility>

namespace {

// Thirty degrees in radians, a third of kDragHalfPi: the least slope an aim is turned to against
// the horizontal.
constexpr double kDragAimLimit = 0.5235987755833333;
constexpr double kDragHalfPi = 1.57079632675;
constexpr double kDragPi = 3.1415926535;
constexpr float kDragTrayTolerance = 1.1920928955078125e-07f;

spOrvoSupportPoint dragRecordOf(const spOrvoSupportInstance& part)
{
    return part ? part->supportPoint() : spOrvoSupportPoint();
}

spOrvoSupportInstance dragPartOf(const spOrvoSupportPoint& r)
{
    return r ? r->instance.toStrongRef() : spOrvoSupportInstance();
}

// Follows the first predecessor only, so a walk upwards takes one path even where several parts
// meet. Null in gives null out, here and in dragDown, and lets calls be nested without a check
// between them.
spOrvoSupportPoint dragUp(const spOrvoSupportPoint& r)
{
    return r && !r->predecessors.isEmpty() ? r->predecessors.first() : spOrvoSupportPoint();
}

spOrvoSupportPoint dragDown(const spOrvoSupportPoint& r)
{
    return r ? r->successor.toStrongRef() : spOrvoSupportPoint();
}

spOrvoSupportPoint dragTopOf(spOrvoSupportPoint r)
{
    for (int steps = 0; dragUp(r) && steps < 4096; ++steps)
        r = dragUp(r);
    return r;
}

spOrvoSupportPoint dragBottomOf(spOrvoSupportPoint r)
{
    for (int steps = 0; dragDown(r) && steps < 4096; ++steps)
        r = dragDown(r);
    return r;
}

// This test and the next rest on the order of the enumerators. A type inserted between the two
// bounds would count as part of that end of the chain.
bool dragIsUpper(int type)
{
    return type >= OrvoSupportPoint::TopTouch && type <= OrvoSupportPoint::TopJoint;
}

bool dragIsAttachment(int type)
{
    return type >= OrvoSupportPoint::BottomJoint && type <= OrvoSupportPoint::BottomTouch;
}

// Angle of the aim above the horizontal for sign 1 and below it for sign -1, in radians. Straight
// up with sign 1 gives acos(1) = 0 and so about 1.57, a level aim gives about 0, straight down
// about -1.57. The clamp keeps a normalized z that rounding pushed past 1 from turning acos into
// NaN.
float dragAngle(const QVector3D& aim, float sign)
{
    const QVector3D n = aim.normalized();
    return float(kDragHalfPi - double(std::acos(std::clamp(sign * n.z(), -1.0f, 1.0f))));
}

// Turns the aim by what is missing to the limit: at 10 degrees it turns by 20. The axis must be
// level and at right angles to the aim, and its sign, picked by the caller, decides between up and
// down. A vertical aim has no such axis, its x and y being 0, and stays as it is.
void dragTurnToLimit(QVector3D& aim, double angle, const QVector3D& axis)
{
    if (axis.lengthSquared() <= 0.0f)
        return;
    const float degrees = float((kDragAimLimit - angle) * 180.0 / kDragPi);
    aim = QQuaternion::fromAxisAndAngle(axis.normalized(), degrees).rotatedVector(aim);
}

// A lower aim at least thirty degrees above the horizontal.
void dragTurnLowerAim(QVector3D& aim)
{
    // Aims that are level or point downwards are left alone, and so are those already steep
    // enough; only the band between 0 and the limit is lifted. For an aim along x the axis is -y,
    // which turns it towards +z.
    const float above = dragAngle(aim, 1.0f);
    if (above > 0.0f && above < kDragAimLimit)
        dragTurnToLimit(aim, above, QVector3D(aim.y(), -aim.x(), 0.0f));
}

void dragRefitBody(OrvoSupportPoint& body)
{
    // Direction and length derive from the two points, so this has to follow each change of an end
    // point. Two equal points give a zero direction and length 0.
    body.direction = (body.endPoint - body.startPoint).normalized();
    body.length = (body.endPoint - body.startPoint).length();
}

}  // namespace

// ---- moves -----------------------------------------------------------------

bool OrvoSupportManager::dragPartOverModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal)
{
    m_moved = true;
    const auto entry = m_dragSet.constFind(model);
    // A chain of one model never ends on another one.
    if (entry == m_dragSet.cend() || !entry.value() || entry.value()->isEmpty())
        return false;
    const spOrvoSupportPoint r = dragRecordOf(entry.value()->first());
    if (!r)
        return false;
    if (dragIsUpper(r->type)) {
        // An upper end needs a surface that faces down. A normal at 0.2 below the horizontal
        // passes and is turned by the missing 0.32 or so, one at -0.2 is refused. Anything within
        // 1e-5 of level counts as level and gets the full thirty degrees.
        const float below = dragAngle(normal, -1.0f);
        if (std::abs(below) > 1e-5f && below < 0.0f)
            return false;
        if (below < kDragAimLimit)
            dragTurnToLimit(normal, below, QVector3D(-normal.y(), normal.x(), 0.0f));
        QVector3D p = point;
        QVector3D n = normal;
        recomputeUpperEnd(dragTopOf(r), p, n);
        return true;
    }
    if (r->type == OrvoSupportPoint::Foot) {
        dragTurnLowerAim(normal);
        attachFootToModel(r, point, normal);
        return true;
    }
    if (dragIsAttachment(r->type)) {
        dragTurnLowerAim(normal);
        recomputeModelAttachment(dragBottomOf(r), point, normal);
        return true;
    }
    return true;
}

// Out of the scene but still the dragged part: the drag set keeps it.
void OrvoSupportManager::takeOutOfDragScene(const spOrvoSupportInstance& part, bool stash)
{
    if (!part)
        return;
    // The scene link is cut but the records keep theirs, so dragUp still finds the body from a
    // part taken out here; deleteDroppedChain depends on that.
    OrvoModelInstance* model = part->modelInstance();
    if (!model) {
        m_freeSupports->removeAll(part);
    } else {
        if (const spOrvoGroup group = m_supportGroups.value(model))
            group->removeChild(part.data());
        if (const spSupportInstanceList list = m_supportLists.value(model))
            list->removeAll(part);
    }
    if (m_sceneRoot)
        m_sceneRoot->removeChild(part.data());
    if (stash) {
        if (!m_dragStash)
            m_dragStash = spSupportInstanceList::create();
        if (!m_dragStash->contains(part))
            m_dragStash->append(part);
    }
}

void OrvoSupportManager::dragSelectedSupports(const QVector3D& point, bool onTray)
{
    m_moved = true;
    if (m_dragSet.isEmpty() || !m_dragSet.first() || m_dragSet.first()->isEmpty())
        return;
    const spOrvoSupportPoint r = dragRecordOf(m_dragSet.first()->first());
    if (!r)
        return;
    spOrvoSupportPoint body;
    if (r->type == OrvoSupportPoint::Foot) {
        if (onTray) {
            moveFootOnTray(r, point);
            return;
        }
        body = dragUp(r);
        if (body && body->predecessors.isEmpty())
            return;  // a bare body stays on its foot
        if (!m_dragStash)
            m_dragStash = spSupportInstanceList::create();
        // An empty stash marks the first time an end is lifted off, so only then are its parts
        // stored for restorePressedEnd. On later moves the stash is filled, and what the drag
        // built meanwhile cannot mix with it.
        takeOutOfDragScene(dragPartOf(r), m_dragStash->isEmpty());
    } else if (dragIsAttachment(r->type)) {
        if (onTray) {
            replaceAttachmentWithFoot(r, point);
            return;
        }
        spOrvoSupportPoint touch = r;
        for (int steps = 0; touch && touch->type != OrvoSupportPoint::BottomTouch && steps < 8; ++steps)
            touch = dragDown(touch);
        if (!touch || touch->type != OrvoSupportPoint::BottomTouch)
            return;
        if (!m_dragStash)
            m_dragStash = spSupportInstanceList::create();
        // Read once before the loop: the first part stashed makes the stash non-empty, so asking
        // again for each part would store the touch but not the head and the joint.
        const bool stash = m_dragStash->isEmpty();
        const spOrvoSupportPoint head = dragUp(touch);
        const spOrvoSupportPoint joint = dragUp(head);
        for (const spOrvoSupportPoint& lower : {touch, head, joint})
            if (const spOrvoSupportInstance part = dragPartOf(lower))
                takeOutOfDragScene(part, stash);
        body = dragUp(joint);
    } else {
        return;
    }
    if (!body)
        return;
    body->endPoint = point;
    dragRefitBody(*body);
    refitBodyPart(body);
}

// ---- the release -----------------------------------------------------------

void OrvoSupportManager::deleteOrMoveSelectedSupports(const QVector3D& point, const QVector3D& normal,
                                                      bool overModel, const QVector3D& trayPoint)
{
    const spSupportInstanceList stash = std::exchange(m_dragStash, {});
    if (m_dragSet.isEmpty() || !m_dragSet.first())
        return;
    const SupportInstanceList dragged = *m_dragSet.first();
    QVector3D end = point;
    bool drop = false;
    // Heights within one float epsilon of 0 count as on the tray. The negated comparison sends a
    // NaN height to the beyond-the-tray branch as well.
    if (!overModel && !(std::abs(point.z()) <= kDragTrayTolerance)) {
        bool bareBody = false;
        bool upper = false;
        QVector3D touchPoint;
        for (const spOrvoSupportInstance& part : dragged) {
            const spOrvoSupportPoint r = dragRecordOf(part);
            if (!r)
                continue;
            if (r->type == OrvoSupportPoint::Foot && dragUp(r) && dragUp(r)->predecessors.isEmpty())
                bareBody = true;
            if (r->type == OrvoSupportPoint::TopTouch && !upper) {
                upper = true;
                touchPoint = r->startPoint;
            }
        }
        // Beyond the tray there are three outcomes. A chain dragged by its upper end stays where
        // its touch point last was, a bare body on a foot lands at trayPoint, and the rest is
        // dropped. The upper end wins if both are found.
        if (upper)
            end = touchPoint;
        else if (bareBody)
            end = trayPoint;
        else
            drop = true;
    }
    if (drop) {
        // The call below reads both the stash and the press snapshot through the members, so the
        // stash goes back for its duration and the snapshot is reset only after it.
        m_dragStash = stash;
        deleteDroppedChain(dragged);
        m_dragStash.reset();
    } else {
        auto record = QSharedPointer<EditDragRecord>::create();
        record->pressType = m_pressSnapshot.type;
        record->pressFirstPoint = m_pressSnapshot.startPoint;
        record->pressSecondPoint = m_pressSnapshot.endPoint;
        record->pressFirstRadius = m_pressSnapshot.startRadius;
        record->pressSecondRadius = m_pressSnapshot.endRadius;
        record->endPoint = end;
        record->endAim = normal;
        record->dragSet = m_dragSet;
        // If a dragged part still has the pressed type, the drag moved the same parts and both
        // sets are one. If not, it replaced them: a foot that became an attachment leaves no foot
        // in the drag set, and the parts from before the drag are in m_pressSet for undo to bring
        // back.
        bool keepsType = false;
        for (const spSupportInstanceList& list : std::as_const(m_dragSet))
            if (list)
                for (const spOrvoSupportInstance& part : *list)
                    keepsType = keepsType || (dragRecordOf(part) && dragRecordOf(part)->type == m_pressSnapshot.type);
        record->otherSet = keepsType ? m_dragSet : m_pressSet;
        record->braces = m_pressBraces;
        record->braceLinks = m_pressBraceLinks;
        pushCommand(new EditDragSupportCommand(this, record));
    }
    m_pressSnapshot.type = 0;
    m_dragSet.clear();
    m_pressBraces.clear();
    m_pressBraceLinks.clear();
}

// The pressed end comes back as the press found it: the parts the drag took
// out return with their links and the press's geometry.
void OrvoSupportManager::restorePressedEnd(const spOrvoSupportPoint& body)
{
    if (!body || !m_dragStash || m_dragStash->isEmpty())
        return;
    const PressSnapshot& s = m_pressSnapshot;
    spOrvoSupportPoint foot;
    spOrvoSupportPoint joint;
    spOrvoSupportPoint head;
    spOrvoSupportPoint touch;
    for (const spOrvoSupportInstance& part : std::as_const(*m_dragStash)) {
        const spOrvoSupportPoint r = dragRecordOf(part);
        if (!r)
            continue;
        if (r->type == OrvoSupportPoint::Foot)
            foot = r;
        else if (r->type == OrvoSupportPoint::BottomJoint)
            joint = r;
        else if (r->type == OrvoSupportPoint::BottomHead)
            head = r;
        else if (r->type == OrvoSupportPoint::BottomTouch)
            touch = r;
    }
    // Whatever the drag built in their place no longer rests on the body.
    if (const spOrvoSupportPoint built = dragDown(body))
        built->predecessors.removeAll(body);
    // The piece directly under the body: a foot, or the joint of an attachment. Its predecessor
    // list is replaced as a whole, which leaves the body as the only part above it.
    const spOrvoSupportPoint lower = foot ? foot : joint;
    if (!lower)
        return;
    body->successor = lower;
    lower->predecessors = {body};
    for (const spOrvoSupportInstance& part : std::as_const(*m_dragStash))
        putIntoDragScene(part, part->modelInstance(), part->isTouchType());
    if (foot) {
        moveFootOnTray(foot, s.startPoint);
        return;
    }
    // For a pressed head the snapshot's start is the touch point and its end the joint, so both
    // neighbours can be placed from it. For other pressed types the records keep the points they
    // had, and only the body is fitted to the joint.
    if (head && touch && s.type == OrvoSupportPoint::BottomHead) {
        touch->startPoint = s.startPoint;
        if (const spOrvoSupportInstance t = dragPartOf(touch))
            t->setPosition(s.startPoint);
        head->startPoint = s.startPoint;
        head->endPoint = s.endPoint;
        head->direction = s.direction;
        refitHeadPart(head);
        joint->startPoint = s.endPoint;
        refitJointPart(joint);
    }
    body->endPoint = joint->startPoint;
    dragRefitBody(*body);
    refitBodyPart(body);
}

void OrvoSupportManager::deleteDroppedChain(const SupportInstanceList& dragged)
{
    spOrvoSupportInstance start;
    for (const spOrvoSupportInstance& part : dragged) {
        const spOrvoSupportPoint r = dragRecordOf(part);
        if (r && (r->type == OrvoSupportPoint::BottomJoint || r->type == OrvoSupportPoint::Foot)) {
            start = part;
            break;
        }
    }
    if (!start)
        return;
    const spOrvoSupportPoint body = dragUp(dragRecordOf(start));
    // The pressed end is put back before the chain is gathered, so the delete step covers the
    // chain as it was at the press and undo brings back a complete one.
    restorePressedEnd(body);
    SupportInstanceList chain;
    collectChainInstances(body ? body : dragRecordOf(start), chain);
    if (chain.isEmpty())
        return;
    pushPartsDeletion({{start->modelInstance(), spSupportInstanceList::create(chain)}});
}

// ---- the undo step ---------------------------------------------------------

void OrvoSupportManager::redoEditDragSupport(const EditDragRecord& d)
{
    if (d.dragSet.isEmpty() || !d.dragSet.first() || d.dragSet.first()->isEmpty())
        return;
    const SupportInstanceList& a = *d.dragSet.first();
    OrvoModelInstance* model = d.dragSet.firstKey();
    const SupportInstanceList other = d.otherSet.isEmpty() || !d.otherSet.first() ? SupportInstanceList()
                                                                                  : *d.otherSet.first();
    const spOrvoSupportPoint r = dragRecordOf(a.first());
    // The pressed type and the type now at the front of the drag set pick the operation. Same kind
    // of end: the parts are moved to the new place. Different kinds: one set of parts is exchanged
    // for the other, where other holds the parts from before the drag and a those from after it.
    const int was = d.pressType;
    const int now = r ? r->type : 0;
    if (dragIsUpper(was) && dragIsUpper(now)) {
        recomputeUpperEnd(dragTopOf(r), d.endPoint, d.endAim);
    } else if (was == OrvoSupportPoint::Foot && now == OrvoSupportPoint::Foot) {
        moveFootOnTray(r, d.endPoint);
    } else if (dragIsAttachment(was) && now == OrvoSupportPoint::Foot) {
        swapAttachmentForFoot(model, other, a, d.endPoint);
    } else if (dragIsAttachment(was) && dragIsAttachment(now)) {
        recomputeModelAttachment(dragBottomOf(r), d.endPoint, d.endAim);
    } else if (was == OrvoSupportPoint::Foot && dragIsAttachment(now)) {
        // The joint sits one head length from the touch point along the aim. With a touch at
        // (0,0,5), aim (0,0,1) and length 2 it lands at (0,0,7). The length comes from the dragged
        // head itself; the parameter only serves when no head is in the set.
        float h = OrvoSupportParam::instance()->headLength();
        for (const spOrvoSupportInstance& part : a)
            if (dragRecordOf(part) && dragRecordOf(part)->type == OrvoSupportPoint::BottomHead) {
                h = dragRecordOf(part)->length;
                break;
            }
        swapFootForAttachment(model, other, a, d.endPoint, d.endPoint + h * d.endAim);
    }
    cutDragConnections(d.braces, d.braceLinks);
    Q_EMIT sig_supportChanged();
    requestDraw();
}

void OrvoSupportManager::undoEditDragSupport(const EditDragRecord& d)
{
    if (d.dragSet.isEmpty() || !d.dragSet.first() || d.dragSet.first()->isEmpty())
        return;
    const SupportInstanceList& a = *d.dragSet.first();
    OrvoModelInstance* model = d.dragSet.firstKey();
    const SupportInstanceList other = d.otherSet.isEmpty() || !d.otherSet.first() ? SupportInstanceList()
                                                                                  : *d.otherSet.first();
    const spOrvoSupportPoint r = dragRecordOf(a.first());
    const int was = d.pressType;
    const int now = r ? r->type : 0;
    // The pressed part's two points stand for the place before the drag. For a head they are the
    // touch point and then the joint, so the aim runs from the touch towards the joint.
    QVector3D point = d.pressFirstPoint;
    QVector3D aim = (d.pressSecondPoint - d.pressFirstPoint).normalized();
    if (dragIsUpper(was) && dragIsUpper(now)) {
        recomputeUpperEnd(dragTopOf(r), point, aim);
    } else if (was == OrvoSupportPoint::Foot && now == OrvoSupportPoint::Foot) {
        moveFootOnTray(r, point);
    } else if ((was == OrvoSupportPoint::BottomHead || was == OrvoSupportPoint::BottomTouch) &&
               now == OrvoSupportPoint::Foot) {
        // The sets change places compared with redo: the parts of the drag leave and those of the
        // press come in.
        swapFootForAttachment(model, a, other, point, d.pressSecondPoint);
    } else if ((was == OrvoSupportPoint::BottomHead || was == OrvoSupportPoint::BottomTouch) &&
               dragIsAttachment(now)) {
        recomputeModelAttachment(dragBottomOf(r), point, aim);
    } else if (was == OrvoSupportPoint::Foot && dragIsAttachment(now)) {
        swapAttachmentForFoot(model, a, other, point);
    }
    restoreDragConnections(d.braces, d.braceLinks);
    Q_EMIT sig_supportChanged();
    requestDraw();
}

// Steps 2 and 3 of both swaps: the parts to remove leave, those to add come
// in, and the lower part of the added ones (a joint or a foot) carries the body.
void OrvoSupportManager::swapParts(OrvoModelInstance* model, const SupportInstanceList& remove,
                                   const SupportInstanceList& add, const spOrvoSupportPoint& body, int lowerType)
{
    const spOrvoGroup group = m_supportGroups.value(model);
    const spSupportInstanceList list = m_supportLists.value(model);
    const spSupportInstanceList selected = m_selectedSupports.value(model);
    // The membership tests below let the same swap run again without adding a part twice. Added
    // parts join the selection only if the model has a selection list.
    for (const spOrvoSupportInstance& part : remove) {
        if (!part)
            continue;
        if (group)
            group->removeChild(part.data());
        if (list)
            list->removeAll(part);
        if (selected)
            selected->removeAll(part);
    }
    for (const spOrvoSupportInstance& part : add) {
        if (!part)
            continue;
        if (group && !group->containsNode(part.data()))
            group->addChild(part);
        if (list && !list->contains(part))
            list->append(part);
        if (selected && !selected->contains(part))
            selected->append(part);
        const spOrvoSupportPoint r = dragRecordOf(part);
        if (r && r->type == lowerType) {
            // The part that carried the body until now must drop it from its predecessors, or two
            // lower parts would claim the same body. The body must not be null here, so
            // swapFootForAttachment and swapAttachmentForFoot return early if they find none.
            if (const spOrvoSupportPoint built = dragDown(body); built && built != r)
                built->predecessors.removeAll(body);
            body->successor = r;
            r->predecessors = {body};
        }
    }
}

void OrvoSupportManager::swapFootForAttachment(OrvoModelInstance* model, const SupportInstanceList& remove,
                                               const SupportInstanceList& add, const QVector3D& touchPoint,
                                               const QVector3D& jointPoint)
{
    // The body is found from the removed foot or, if that has no link up, from the joint about to
    // come in. This has to happen before swapParts, which needs the body to hang the joint on.
    spOrvoSupportPoint body = remove.isEmpty() ? spOrvoSupportPoint() : dragUp(dragRecordOf(remove.first()));
    for (const spOrvoSupportInstance& part : add)
        if (!body && dragRecordOf(part) && dragRecordOf(part)->type == OrvoSupportPoint::BottomJoint)
            body = dragUp(dragRecordOf(part));
    if (!body)
        return;
    swapParts(model, remove, add, body, OrvoSupportPoint::BottomJoint);
    const spOrvoSupportPoint joint = dragDown(body);
    const spOrvoSupportPoint head = dragDown(joint);
    const spOrvoSupportPoint touch = dragDown(head);
    if (!joint || !head || !touch)
        return;
    touch->startPoint = touchPoint;
    if (const spOrvoSupportInstance t = dragPartOf(touch))
        t->setPosition(touchPoint);
    // The head starts at the touch point and ends at the joint, but its direction runs the other
    // way, from joint to touch: with the touch at z 5 and the joint straight above it at z 7,
    // direction is (0,0,-1).
    head->direction = (touchPoint - jointPoint).normalized();
    head->startPoint = touchPoint;
    head->endPoint = jointPoint;
    refitHeadPart(head);
    joint->startPoint = jointPoint;
    refitJointPart(joint);
    body->endPoint = jointPoint;
    dragRefitBody(*body);
    refitBodyPart(body);
}

void OrvoSupportManager::swapAttachmentForFoot(OrvoModelInstance* model, const SupportInstanceList& remove,
                                               const SupportInstanceList& add, const QVector3D& trayPoint)
{
    // The foot has to be the first of the added parts; the body comes from its own link, else from
    // the removed joint's.
    const spOrvoSupportPoint foot = add.isEmpty() ? spOrvoSupportPoint() : dragRecordOf(add.first());
    if (!foot)
        return;
    spOrvoSupportPoint body = dragUp(foot);
    for (const spOrvoSupportInstance& part : remove)
        if (!body && dragRecordOf(part) && dragRecordOf(part)->type == OrvoSupportPoint::BottomJoint)
            body = dragUp(dragRecordOf(part));
    if (!body)
        return;
    swapParts(model, remove, add, body, OrvoSupportPoint::Foot);
    // Only x and y follow the tray point here, the foot's heights are kept. The body then ends
    // 0.001 below the foot's start, so a start at z 0.5 gives 0.499.
    foot->startPoint.setX(trayPoint.x());
    foot->startPoint.setY(trayPoint.y());
    foot->endPoint.setX(trayPoint.x());
    foot->endPoint.setY(trayPoint.y());
    body->endPoint = QVector3D(foot->startPoint.x(), foot->startPoint.y(), foot->startPoint.z() - 0.001f);
    dragRefitBody(*body);
    moveFootOnTray(foot, trayPoint);
}

void OrvoSupportManager::cutDragConnections(const PartBraceMap& braces, const PartBraceMap& braceLinks)
{
    // The two maps differ in what happens to the brace: those in braces leave the scene as well,
    // those in braceLinks only lose the link from this host. The brace's own bracedBodies is not
    // touched.
    for (const PartBraceMap* map : {&braces, &braceLinks}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            const spOrvoSupportPoint host = it.key() ? it.key()->supportPoint() : spOrvoSupportPoint();
            if (!it.value())
                continue;
            for (const spOrvoSupportInstance& brace : std::as_const(*it.value())) {
                const spOrvoSupportPoint w = dragRecordOf(brace);
                if (host && w)
                    host->braces.removeAll(w);
                if (map != &braces || !brace)
                    continue;
                if (OrvoModelInstance* m = brace->modelInstance()) {
                    if (const spOrvoGroup group = m_supportGroups.value(m))
                        group->removeChild(brace.data());
                    if (const spSupportInstanceList list = m_supportLists.value(m))
                        list->removeAll(brace);
                } else {
                    m_freeSupports->removeAll(brace);
                    if (m_sceneRoot)
                        m_sceneRoot->removeChild(brace.data());
                }
            }
        }
    }
}

void OrvoSupportManager::restoreDragConnections(const PartBraceMap& braces, const PartBraceMap& braceLinks)
{
    for (const PartBraceMap* map : {&braces, &braceLinks}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            const spOrvoSupportPoint host = it.key() ? it.key()->supportPoint() : spOrvoSupportPoint();
            if (!it.value() || !host)
                continue;
            for (const spOrvoSupportInstance& brace : std::as_const(*it.value())) {
                const spOrvoSupportPoint w = dragRecordOf(brace);
                if (!w)
                    continue;
                // Each side of the link is checked on its own, because cutDragConnections cuts
                // only the host's side and the brace may still name the host; a second entry must
                // not appear.
                const bool joined = std::any_of(w->bracedBodies.cbegin(), w->bracedBodies.cend(),
                                                [&](const QWeakPointer<OrvoSupportPoint>& b) {
                                                    return b.toStrongRef() == host;
                                                });
                if (!joined)
                    w->bracedBodies.append(host);
                if (!host->braces.contains(w))
                    host->braces.append(w);
                // Braces from braceLinks were not taken out of the scene by cutDragConnections, so
                // the link is all they need back.
                if (map != &braces)
                    continue;
                OrvoModelInstance* m = it.key()->modelInstance();
                const spOrvoGroup group = m_supportGroups.value(m);
                const spSupportInstanceList list = m_supportLists.value(m);
                if (group && !group->containsNode(brace.data()))
                    group->addChild(brace);
                if (list && !list->contains(brace))
                    list->append(brace);
            }
        }
    }
}
