// Support chains: walking a chain from its root, and refitting the rest of a
// chain when one of its ends was dragged (over the tray, onto the model, or
// from one to the other). Records are written first, then their part nodes.
#include "supportedit/OrvoSupportManager.h"

#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoSupportHead.h"
#include "supports/OrvoBodyPositionChangedVistor.h"
#include "supports/OrvoFootPositionChangedVistor.h"
#include "supports/OrvoHeadChangedVistor.h"
#include "supports/OrvoJointPositionChangedVistor.h"
#include "supports/OrvoSupportParam.h"
#include "supports/OrvoTouchPointPositionChangedVistor.h"

#include <QQuaternion>

#include <cmath>

namespace {

// Thirty degrees: how far an aim must lean away from the horizontal.
constexpr double kChainAimLimit = 0.5235987755833333;
constexpr double kChainHalfPi = 1.57079632675;
// The aim limit is a sixth of this value, so limit and conversion to degrees agree.
constexpr double kChainPi = 3.1415926535;
// An upward upper aim within this of the horizontal counts as horizontal.
constexpr double kChainUpwardTolerance = 1e-5;
// The body above a foot ends this far below the foot's top.
constexpr double kChainFootGap = 0.001;
// A chain never is deeper than this; a walk that goes on is a cycle.
constexpr int kChainWalkLimit = 4096;

// Unit vector, computed in double; an almost-unit vector stays as it is and
// an almost-zero one becomes zero.
QVector3D chainNormalized(const QVector3D& v)
{
    const double x = v.x(), y = v.y(), z = v.z();
    const double squared = x * x + y * y + z * z;
    if (std::abs(squared - 1.0) <= 1e-12)
        return v;
    // The bound is on the squared length, so vectors shorter than about 1e-6 become zero. A column
    // whose two ends coincide therefore gets a zero direction, not a division by zero.
    if (squared <= 1e-12)
        return QVector3D(0.0f, 0.0f, 0.0f);
    const double length = std::sqrt(squared);
    return QVector3D(float(x / length), float(y / length), float(z / length));
}

// Angle of the aim below (sign -1) or above (sign +1) the horizontal.
float chainAimAngle(const QVector3D& aim, float sign)
{
    // A quarter turn minus the angle to the vertical. With sign -1, an aim straight down gives 90
    // degrees, a level one 0 and one straight up -90, all in radians.
    const QVector3D n = chainNormalized(aim);
    return float(kChainHalfPi - double(std::acos(sign * n.z())));
}

// Turns by what is missing to the limit: an aim at 10 degrees is turned by 20. The caller's axis
// decides whether that goes down, for an upper head, or up, for a lower one.
QVector3D chainTurnedToLimit(const QVector3D& aim, double angle, const QVector3D& axis)
{
    const float degrees = float((kChainAimLimit - angle) * 180.0 / kChainPi);
    return QQuaternion::fromAxisAndAngle(chainNormalized(axis), degrees).rotatedVector(aim);
}

// x and y come from the first point and the height from the foot's top, so a column can be stood
// over another spot without changing the foot's height.
QVector3D chainBelowFootTop(const QVector3D& x, const QVector3D& footTop)
{
    return QVector3D(x.x(), x.y(), float(double(footTop.z()) - kChainFootGap));
}

// Gives null for a missing record as well as for a record whose part is gone. The apply functions
// below then do nothing, so a record can be refitted without a part node.
spOrvoSupportInstance chainPartOf(const spOrvoSupportPoint& record)
{
    return record ? record->instance.toStrongRef() : spOrvoSupportInstance();
}

// Follows the first predecessor alone; where several branches meet, the others are not seen this
// way.
spOrvoSupportPoint chainFirstUp(const spOrvoSupportPoint& record)
{
    return record && !record->predecessors.isEmpty() ? record->predecessors.first() : spOrvoSupportPoint();
}

// The downward link is weak, so it reads as null once the lower record is gone, and walks end
// there.
spOrvoSupportPoint chainDown(const spOrvoSupportPoint& record)
{
    return record ? record->successor.toStrongRef() : spOrvoSupportPoint();
}

void chainApplyTouch(const spOrvoSupportPoint& record)
{
    if (const spOrvoSupportInstance part = chainPartOf(record)) {
        OrvoTouchPointPositionChangedVistor visitor(record->startPoint);
        part->accept(visitor);
    }
}

void chainApplyJoint(const spOrvoSupportPoint& record)
{
    if (const spOrvoSupportInstance part = chainPartOf(record)) {
        OrvoJointPositionChangedVistor visitor(record->startPoint);
        part->accept(visitor);
    }
}

void chainApplyFoot(const spOrvoSupportPoint& record)
{
    if (const spOrvoSupportInstance part = chainPartOf(record)) {
        OrvoFootPositionChangedVistor visitor(record->startPoint, record->endPoint);
        part->accept(visitor);
    }
}

// Serves struts too, because their column is built as a body. The one radius holds for both ends.
void chainApplyBody(const spOrvoSupportPoint& record)
{
    if (const spOrvoSupportInstance part = chainPartOf(record)) {
        OrvoBodyPositionChangedVistor visitor(record->startRadius, record->startPoint, record->endPoint);
        part->accept(visitor);
    }
}

// The head-change visitor, then the head node takes the record's values and
// the new mesh.
void chainApplyHead(const spOrvoSupportPoint& record)
{
    const spOrvoSupportInstance part = chainPartOf(record);
    if (!part)
        return;
    // Every value is read from the record, so ends and radii must be written there before this is
    // called.
    OrvoHeadChangedVistor visitor(record->startPoint, record->endPoint, record->startRadius, record->endRadius);
    part->accept(visitor);
    auto* head = dynamic_cast<OrvoSupportHead*>(part.data());
    // A part of another class has had the visitor by now and needs nothing more here.
    if (!head)
        return;
    head->setFirstPoint(record->startPoint);
    head->setSecondPoint(record->endPoint);
    head->setRadius(record->startRadius);
    head->setSecondRadius(record->endRadius);
    if (visitor.result())
        head->setSupportDataAndUpdate(visitor.result());
}

// For bodies and struts, whose direction runs from start to end. Heads must not go through this:
// their direction runs from end to start, and their length stays fixed while they move. Call it
// after both ends are written.
void chainRefitSegment(OrvoSupportPoint& record)
{
    record.length = (record.startPoint - record.endPoint).length();
    record.direction = chainNormalized(record.endPoint - record.startPoint);
}

}  // namespace

void OrvoSupportManager::refitHeadPart(const spOrvoSupportPoint& head)
{
    chainApplyHead(head);
}

void OrvoSupportManager::refitJointPart(const spOrvoSupportPoint& joint)
{
    chainApplyJoint(joint);
}

void OrvoSupportManager::refitBodyPart(const spOrvoSupportPoint& body)
{
    chainApplyBody(body);
}

// ---- walking a chain -------------------------------------------------------

void OrvoSupportManager::collectChainInstances(const spOrvoSupportPoint& record, SupportInstanceList& out)
{
    // Goes down to the root first, so any record of a chain yields the parts of all its branches.
    // In a cycle the step limit stops the descent at some record, and the walk upward ends through
    // its own guard.
    spOrvoSupportPoint root = record;
    for (int steps = 0; root && steps < kChainWalkLimit; ++steps) {
        const spOrvoSupportPoint below = chainDown(root);
        if (!below)
            break;
        root = below;
    }
    collectInstancesUpward(root, out);
}

void OrvoSupportManager::collectInstancesUpward(const spOrvoSupportPoint& record, SupportInstanceList& out)
{
    if (!record)
        return;
    // Iterative depth first walk in the recursive order, with a guard against
    // a chain whose links were made into a cycle.
    QList<spOrvoSupportPoint> pending{record};
    QSet<const OrvoSupportPoint*> seen;
    while (!pending.isEmpty()) {
        // The last entry is taken and predecessors are pushed in reverse, so the first one comes
        // next. With predecessors A and B, everything above A is collected before B.
        const spOrvoSupportPoint next = pending.takeLast();
        if (!next || seen.contains(next.data()))
            continue;
        seen.insert(next.data());
        // A record without a part adds nothing, but the walk still goes on through it.
        if (const spOrvoSupportInstance part = chainPartOf(next))
            out.append(part);
        for (auto it = next->predecessors.crbegin(); it != next->predecessors.crend(); ++it)
            pending.append(*it);
    }
}

// Goes down as long as the record below has a single predecessor, and so stops just above a place
// where branches meet. If two columns share a record, starting in either one gives a root that
// leaves the other out.
spOrvoSupportPoint OrvoSupportManager::selectionRoot(const spOrvoSupportPoint& record)
{
    spOrvoSupportPoint root = record;
    for (int steps = 0; root && steps < kChainWalkLimit; ++steps) {
        const spOrvoSupportPoint below = chainDown(root);
        if (!below || below->predecessors.size() != 1)
            break;
        root = below;
    }
    return root;
}

// ---- scene steps -----------------------------------------------------------

void OrvoSupportManager::takeOutOfScene(const spOrvoSupportInstance& part, bool stash)
{
    if (!part)
        return;
    // The part keeps its model instance and its record, which lets a stashed part be put back
    // later with its old links.
    OrvoModelInstance* model = part->modelInstance();
    if (const spOrvoGroup group = m_supportGroups.value(model))
        group->removeChild(part.data());
    if (const spSupportInstanceList list = m_supportLists.value(model))
        list->removeAll(part);
    if (const spSupportInstanceList drag = m_dragSet.value(model))
        drag->removeAll(part);
    // The number of stashed parts tells later steps how the drag began: one means a foot, three
    // mean a joint, head and touch point on the model.
    if (stash) {
        if (!m_dragStash)
            m_dragStash = spSupportInstanceList::create();
        m_dragStash->append(part);
    }
}

// Can be called repeatedly, since each container is checked first; a container the model lacks is
// skipped, not created. The part must already carry its model instance, as the lookups go through
// it.
void OrvoSupportManager::ensureInScene(const spOrvoSupportInstance& part)
{
    if (!part)
        return;
    OrvoModelInstance* model = part->modelInstance();
    if (const spOrvoGroup group = m_supportGroups.value(model); group && !group->containsNode(part.data()))
        group->addChild(part);
    if (const spSupportInstanceList list = m_supportLists.value(model); list && !list->contains(part))
        list->append(part);
    if (const spSupportInstanceList drag = m_dragSet.value(model); drag && !drag->contains(part))
        drag->append(part);
}

// A part made or given back during a drag: in the model's group, list and
// drag set, touch points first among the group's children.
void OrvoSupportManager::putIntoDragScene(const spOrvoSupportInstance& part, OrvoModelInstance* model, bool atFront)
{
    if (!part)
        return;
    // Must come first, because ensureInScene finds group, list and drag set through the part's
    // model.
    part->setModelInstance(model);
    // The group is handled here because ensureInScene would put the part at the back. It then
    // finds the part present and fills in the list and the drag set.
    if (const spOrvoGroup group = m_supportGroups.value(model); group && !group->containsNode(part.data())) {
        if (atFront)
            group->insertChildFront(part);
        else
            group->addChild(part);
    }
    ensureInScene(part);
}

// ---- refits ----------------------------------------------------------------

void OrvoSupportManager::moveFootOnTray(const spOrvoSupportPoint& foot, const QVector3D& point)
{
    const spOrvoSupportPoint body = chainFirstUp(foot);
    if (!body)
        return;
    // The foot keeps its height; the point's z is not used.
    foot->startPoint.setX(point.x());
    foot->startPoint.setY(point.y());
    foot->endPoint.setX(point.x());
    foot->endPoint.setY(point.y());
    // A column with nothing above it and exactly upright is moved as a whole and stays upright.
    // Otherwise its top stays where it is and the column leans. This has to be tested before the
    // lower end is moved below.
    const bool bareVertical = body->predecessors.isEmpty() && body->startPoint.x() == body->endPoint.x() &&
                              body->startPoint.y() == body->endPoint.y();
    if (bareVertical) {
        body->startPoint.setX(point.x());
        body->startPoint.setY(point.y());
    }
    body->endPoint = chainBelowFootTop(foot->startPoint, foot->startPoint);
    chainRefitSegment(*body);
    chainApplyFoot(foot);
    chainApplyBody(body);
    const spOrvoSupportInstance footPart = chainPartOf(foot);
    // Without a model there is no group or list to look up, so the scene step is left out.
    if (footPart && footPart->modelInstance())
        ensureInScene(footPart);
}

// Point and aim are both input and output: when the wanted aim cannot be used, the caller finds in
// them the values taken instead. The changes run down the chain from touch point to head, joint,
// body and, with shift, foot.
void OrvoSupportManager::recomputeUpperEnd(const spOrvoSupportPoint& touch, QVector3D& point, QVector3D& aim)
{
    const spOrvoSupportPoint head = chainDown(touch);
    if (!head)
        return;
    // A strut has no head to turn, so the aim is ignored. Its upper end follows the point and its
    // lower end stays.
    if (head->type == OrvoSupportPoint::Strut) {
        touch->startPoint = point;
        if (const spOrvoSupportInstance part = chainPartOf(touch))
            part->setPosition(point);
        head->startPoint = point;
        chainRefitSegment(*head);
        chainApplyBody(head);
        return;
    }
    if (head->type != OrvoSupportPoint::TopHead)
        return;
    const float below = chainAimAngle(aim, -1.0f);
    bool upward = std::abs(below) > kChainUpwardTolerance && below < 0.0f;
    if (upward) {
        // An aim that rises is refused: touch point and head keep their present place and
        // direction, and the rest is refitted from those.
        point = touch->startPoint;
        aim = -head->direction;
    } else if (below < kChainAimLimit) {
        aim = chainTurnedToLimit(aim, below, QVector3D(-aim.y(), aim.x(), 0.0f));
    }
    touch->startPoint = point;
    chainApplyTouch(touch);
    // The aim points from the touch point towards the joint, while the head's direction points
    // back up to the touch point. Hence the minus here and in the end point below.
    head->direction = -chainNormalized(aim);
    const spOrvoSupportPoint joint = chainDown(head);
    if (!joint) {
        // A head standing alone reaches straight down to the tray.
        head->direction = QVector3D(0.0f, 0.0f, 1.0f);
        // The direction still runs from the end up to the start, as for other heads: a touch point
        // at z = 12 gives length 12 and an end at z = 0.
        head->length = touch->startPoint.z();
        head->startPoint = touch->startPoint;
        head->endPoint = QVector3D(point.x(), point.y(), 0.0f);
        chainApplyHead(head);
        return;
    }
    head->startPoint = touch->startPoint;
    // The length is kept, so the head is moved and turned but not stretched. With length 3, an aim
    // straight down and a point at z = 20, the end, the joint and the top of the body all come to
    // z = 17.
    head->endPoint = point - head->length * head->direction;
    chainApplyHead(head);
    joint->startPoint = head->endPoint;
    chainApplyJoint(joint);
    const spOrvoSupportPoint body = chainDown(joint);
    if (!body)
        return;
    body->startPoint = head->endPoint;
    const spOrvoSupportPoint foot = chainDown(body);
    // With shift held, the foot is drawn along under the new top, so the column stands upright.
    // Without it, or when the foot is not the last record of the chain, the lower end stays and
    // the column leans.
    if (m_shiftPressed && foot && foot->type == OrvoSupportPoint::Foot && !chainDown(foot)) {
        foot->startPoint.setX(body->startPoint.x());
        foot->startPoint.setY(body->startPoint.y());
        foot->endPoint.setX(body->startPoint.x());
        foot->endPoint.setY(body->startPoint.y());
        body->endPoint = chainBelowFootTop(body->startPoint, foot->startPoint);
        chainApplyFoot(foot);
    }
    // Length and direction need both ends, so this waits until the foot has had its say on the
    // lower one.
    chainRefitSegment(*body);
    chainApplyBody(body);
}

void OrvoSupportManager::recomputeModelAttachment(const spOrvoSupportPoint& touch, const QVector3D& point,
                                                  const QVector3D& aim)
{
    // The counterpart of recomputeUpperEnd for the lower end: it goes up from touch point to head,
    // joint and body, and leaves the top of the body where it is.
    const spOrvoSupportPoint head = chainFirstUp(touch);
    if (!head)
        return;
    if (head->type == OrvoSupportPoint::Strut) {
        touch->startPoint = point;
        if (const spOrvoSupportInstance part = chainPartOf(touch))
            part->setPosition(point);
        head->endPoint = point;
        chainRefitSegment(*head);
        chainApplyBody(head);
        return;
    }
    const spOrvoSupportPoint joint = chainFirstUp(head);
    // The joint needs a body above it, because its first predecessor is taken without another test
    // further down.
    if (head->type != OrvoSupportPoint::BottomHead || !joint || joint->predecessors.isEmpty())
        return;
    QVector3D n = aim;
    const float above = chainAimAngle(n, 1.0f);
    // An aim 10 degrees above the horizontal is turned up by 20 more. A level or falling aim is
    // used as it comes.
    if (above > 0.0f && above < kChainAimLimit)
        n = chainTurnedToLimit(n, above, QVector3D(n.y(), -n.x(), 0.0f));
    touch->startPoint = point;
    chainApplyTouch(touch);
    // The part may have been taken out while the drag was over the tray, so it is put back where
    // it is absent; the same goes for head and joint.
    ensureInScene(chainPartOf(touch));
    head->direction = -chainNormalized(n);
    head->startPoint = touch->startPoint;
    head->endPoint = head->startPoint - head->length * head->direction;
    chainApplyHead(head);
    ensureInScene(chainPartOf(head));
    joint->startPoint = head->endPoint;
    chainApplyJoint(joint);
    ensureInScene(chainPartOf(joint));
    const spOrvoSupportPoint body = joint->predecessors.first();
    // The body ends exactly at the joint, without the gap that is kept above a foot.
    body->endPoint = head->endPoint;
    chainRefitSegment(*body);
    chainApplyBody(body);
    notifySupportChanged();
}

// Swaps the foot for a joint, head and touch point on the model. Old parts come back if the drag
// began with them, otherwise new ones are made; either way the body is then fitted to the joint.
void OrvoSupportManager::attachFootToModel(const spOrvoSupportPoint& foot, const QVector3D& point,
                                           const QVector3D& aim)
{
    const spOrvoSupportPoint body = chainFirstUp(foot);
    const spOrvoSupportInstance footPart = chainPartOf(foot);
    if (!body || !footPart)
        return;
    OrvoModelInstance* model = footPart->modelInstance();
    const spSupportInstanceList drag = m_dragSet.value(model);
    if (!model || !drag)
        return;
    if (!m_dragStash)
        m_dragStash = spSupportInstanceList::create();
    // Read before the foot is taken out, since that may fill the stash. Only the first swap of a
    // drag stashes its parts; a foot made later in the drag is dropped.
    const bool stashWasEmpty = m_dragStash->isEmpty();
    const OrvoSupportParam* param = OrvoSupportParam::instance();
    const float touchRadius = param->touchRadius();
    const float bodyRadius = param->bodyRadius();
    takeOutOfScene(footPart, stashWasEmpty);
    QVector3D bodyEnd = body->endPoint;
    if (m_dragStash->size() == 3) {
        // The lower attachment the drag started with comes back as it was.
        for (const spOrvoSupportInstance& part : std::as_const(*m_dragStash)) {
            const spOrvoSupportPoint record = part ? part->supportPoint() : spOrvoSupportPoint();
            if (!record || record->type != OrvoSupportPoint::BottomJoint)
                continue;
            // The joint is linked to the body again, and the body will end where the joint was.
            // Point and aim play no part in this branch. The stash is not emptied, so its count
            // still holds at the next swap.
            bodyEnd = record->startPoint;
            body->successor = record;
            record->predecessors = {body};
        }
        for (const spOrvoSupportInstance& part : std::as_const(*m_dragStash))
            putIntoDragScene(part, model, part && part->isTouchType());
    } else {
        auto touch = spOrvoSupportPoint::create();
        touch->type = OrvoSupportPoint::BottomTouch;
        touch->startPoint = point;
        touch->startRadius = touchRadius;
        auto head = spOrvoSupportPoint::create();
        head->type = OrvoSupportPoint::BottomHead;
        // With an aim straight up, a head length of 3 and a point at z = 5, the head ends at z =
        // 8; the joint sits there and the body ends there.
        head->direction = -chainNormalized(aim);
        head->length = param->headLength();
        head->startPoint = point;
        head->endPoint = point - head->length * head->direction;
        head->startRadius = param->headRatio() * touchRadius;
        head->endRadius = bodyRadius;
        auto joint = spOrvoSupportPoint::create();
        joint->type = OrvoSupportPoint::BottomJoint;
        joint->startPoint = head->endPoint;
        joint->startRadius = bodyRadius;
        body->successor = joint;
        joint->predecessors.append(body);
        joint->successor = head;
        head->predecessors.append(joint);
        head->successor = touch;
        touch->predecessors.append(head);
        bodyEnd = joint->startPoint;
        OrvoGeneralSupportFactory1 factory;
        const QList<QPair<spOrvoSupportPoint, spOrvoSupportInstance>> made{
            {head, factory.createHead(head->startPoint, head->endPoint, head->startRadius, head->endRadius)},
            {touch, factory.createTouchPoint(touch->startPoint, touchRadius)},
            {joint, factory.createJoint(joint->startPoint, bodyRadius)},
        };
        const spSupportInstanceList list = m_supportLists.value(model);
        // Each part enters the model's list before the next one is numbered, so 12 parts in the
        // list give 12, 13 and 14. The touch point alone goes to the front of the group.
        for (const auto& [record, part] : made) {
            record->instance = part;
            record->visited = true;
            part->setSupportPoint(record);
            part->setIndex(list ? int(list->size()) : 0);
            putIntoDragScene(part, model, record == touch);
        }
    }
    body->endPoint = bodyEnd;
    chainRefitSegment(*body);
    chainApplyBody(body);
    highlightParts(*drag);
}

// Takes the joint, head or touch point of a lower attachment, climbs to the body above it and puts
// a foot under that body instead. It reverses attachFootToModel and shares its stash.
void OrvoSupportManager::replaceAttachmentWithFoot(const spOrvoSupportPoint& record, const QVector3D& trayPoint)
{
    spOrvoSupportPoint body = chainFirstUp(record);
    for (int steps = 0; body && body->type != OrvoSupportPoint::Body && steps < kChainWalkLimit; ++steps)
        body = chainFirstUp(body);
    const spOrvoSupportInstance recordPart = chainPartOf(record);
    if (!body || body->type != OrvoSupportPoint::Body || !recordPart)
        return;
    OrvoModelInstance* model = recordPart->modelInstance();
    const spSupportInstanceList drag = m_dragSet.value(model);
    if (!model || !drag)
        return;
    if (!m_dragStash)
        m_dragStash = spSupportInstanceList::create();
    // Must be read before the loop: the first part taken out fills the stash, and testing it
    // afresh would leave head and touch point unstashed.
    const bool stashWasEmpty = m_dragStash->isEmpty();
    // All three records are held here before the body's successor is replaced, as they could not
    // be reached from the body afterwards.
    const spOrvoSupportPoint joint = chainDown(body);
    const spOrvoSupportPoint head = chainDown(joint);
    const spOrvoSupportPoint touch = chainDown(head);
    for (const spOrvoSupportPoint& lower : {joint, head, touch})
        takeOutOfScene(chainPartOf(lower), stashWasEmpty && chainPartOf(lower));
    if (m_dragStash->size() == 1) {
        // The foot the drag started with comes back.
        const spOrvoSupportInstance footPart = m_dragStash->first();
        const spOrvoSupportPoint foot = footPart ? footPart->supportPoint() : spOrvoSupportPoint();
        if (foot) {
            putIntoDragScene(footPart, model, false);
            body->successor = foot;
            // Assigned and not appended, because the foot may still list the body from before, and
            // repeated swaps would pile up entries.
            foot->predecessors = {body};
            moveFootOnTray(foot, trayPoint);
        }
    } else {
        const OrvoSupportParam* param = OrvoSupportParam::instance();
        auto foot = spOrvoSupportPoint::create();
        foot->type = OrvoSupportPoint::Foot;
        // The gap is added here and taken off again for the body's end. With a thickness of 1 on a
        // tray at z = 0, the foot's top is at 1.001 and the body ends at 1.
        const double height = double(param->baseThickness()) + kChainFootGap;
        foot->startPoint = QVector3D(trayPoint.x(), trayPoint.y(), float(double(trayPoint.z()) + height));
        foot->endPoint = trayPoint;
        foot->direction = chainNormalized(foot->endPoint - foot->startPoint);
        foot->startRadius = body->startRadius;
        foot->endRadius = body->startRadius;
        foot->length = (foot->startPoint - foot->endPoint).length();
        foot->baseType = param->baseType();
        // The shape parameter counts for base type 1 alone; other types get shape 0.
        foot->shape = foot->baseType == 1 ? param->headShape() : 0;
        body->endPoint = chainBelowFootTop(foot->startPoint, foot->startPoint);
        chainRefitSegment(*body);
        body->successor = foot;
        foot->predecessors.append(body);
        chainApplyBody(body);
        OrvoGeneralSupportFactory1 factory;
        const spOrvoSupportInstance part =
            factory.createFoot(foot->shape, foot->startPoint, foot->endPoint, foot->startRadius);
        foot->instance = part;
        foot->visited = true;
        part->setSupportPoint(foot);
        const spSupportInstanceList list = m_supportLists.value(model);
        // The old attachment has left the list by now, so with 15 parts before and three taken out
        // the foot gets 12.
        part->setIndex(list ? int(list->size()) : 0);
        putIntoDragScene(part, model, false);
    }
    highlightParts(*drag);
    notifySupportChanged();
}
