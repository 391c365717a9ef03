// Supports follow their model: a move, a turn or a mirror of the model is
// applied to every part's record first, then to its node, so that what is
// saved and sliced matches what is drawn.
#include "supportedit/OrvoSupportManager.h"

#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportBase.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportFoot.h"
#include "scene/OrvoSupportHead.h"
#include "supports/OrvoBodyPositionChangedVistor.h"
#include "supports/OrvoFootPositionChangedVistor.h"
#include "supports/OrvoHeadChangedVistor.h"
#include "supports/OrvoJointPositionChangedVistor.h"
#include "supports/OrvoTouchPointPositionChangedVistor.h"

namespace {

// Carries a model's moves, turns and mirrors over to its support parts. The two onSelectedModel
// handlers walk the model's support list: a move shifts ends, outlines and positions in place,
// while a turn becomes one matrix that maps the part's ends or outline. Mirroring starts from a
// record instead and reaches the node through the record's weak link. Each path picks its
// treatment by the group that followGroupOf gives the record's type, and turned or mirrored bases
// meet in rebuildBase, which makes them a new mesh.
enum class FollowGroup { Point, Head, Body, Foot, Base, Other };

// The move, turn and mirror code switches on this result, so a new part type must be given a group
// here before it follows its model; until then it lands in Other and stays put.
FollowGroup followGroupOf(int type)
{
    switch (type) {
    case OrvoSupportPoint::TopTouch:
    case OrvoSupportPoint::BottomTouch:
    case OrvoSupportPoint::TopJoint:
    case OrvoSupportPoint::BottomJoint:
        return FollowGroup::Point;
    case OrvoSupportPoint::TopHead:
    case OrvoSupportPoint::BottomHead:
        return FollowGroup::Head;
    case OrvoSupportPoint::Body:
    case OrvoSupportPoint::Brace:
    case OrvoSupportPoint::Strut:
        return FollowGroup::Body;
    case OrvoSupportPoint::Foot:
        return FollowGroup::Foot;
    case OrvoSupportPoint::Base:
        return FollowGroup::Base;
    default:
        return FollowGroup::Other;
    }
}

// A model mirrored in an odd number of axes turns the other way in the world.
bool turnsMirrored(int mirrorFlags)
{
    // The flags hold one bit per axis, so the values listed are those with an odd number of bits
    // set: 3 (1 + 2) is two axes and gives false, 7 is three and gives true.
    return mirrorFlags == 1 || mirrorFlags == 2 || mirrorFlags == 4 || mirrorFlags == 7;
}

// The point reflected in the plane x = a (axis 1) or y = a (axis 2).
QVector3D reflectedIn(const QVector3D& p, float a, int axis)
{
    // An axis other than 1 is taken as y, and z never changes. With a = 10 and axis 1, a point at
    // x = 4 lands at 20 - 4 = 16.
    return axis == 1 ? QVector3D(2.0f * a - p.x(), p.y(), p.z()) : QVector3D(p.x(), 2.0f * a - p.y(), p.z());
}

QVector3D directionReflected(const QVector3D& d, int axis)
{
    // A direction is a difference of two points, so the plane's offset cancels out and a sign
    // change is enough; the length stays the same.
    return axis == 1 ? QVector3D(-d.x(), d.y(), d.z()) : QVector3D(d.x(), -d.y(), d.z());
}

template <typename Part>
void setPartEnds(OrvoSupportInstance& node, const QVector3D& first, const QVector3D& second)
{
    // A node of another class is skipped here, yet the callers still update its record. The
    // geometry is refreshed after both ends are set, so that it works from the new pair.
    if (auto* part = dynamic_cast<Part*>(&node)) {
        part->setFirstPoint(first);
        part->setSecondPoint(second);
        part->updateGeometry();
    }
}

// A segment part shifted as it stands: its ends, its record's ends and its
// position move; its turn and mesh stay.
template <typename Part>
void shiftEnds(OrvoSupportInstance& node, OrvoSupportPoint& record, const QVector3D& delta)
{
    // The record shifts even if the cast below fails. The node's ends are moved from their own
    // values, not copied from the record, so a difference between the two is kept.
    record.startPoint += delta;
    record.endPoint += delta;
    if (auto* part = dynamic_cast<Part*>(&node)) {
        part->setFirstPoint(part->startPoint() + delta);
        part->setSecondPoint(part->endPoint() + delta);
    }
    node.setPosition(node.getPosition() + delta);
}

}  // namespace

bool OrvoSupportManager::followsModel(OrvoModelInstance* instance) const
{
    return m_supportGroups.contains(instance) && m_supportLists.value(instance);
}

void OrvoSupportManager::onSelectedModelMoved(OrvoModelInstance* instance, QVector3D delta)
{
    if (!followsModel(instance))
        return;
    for (const spOrvoSupportInstance& part : std::as_const(*m_supportLists.value(instance)))
        moveSupportPart(part, delta);
}

void OrvoSupportManager::onSelectedModelRotated(OrvoModelInstance* instance, QQuaternion turn)
{
    if (!followsModel(instance))
        return;
    // With one or three mirrored axes the turn is inverted before use: +30 degrees reaches the
    // parts as -30 degrees about the same axis.
    const QQuaternion q = turnsMirrored(instance->getMirrorFlags()) ? turn.inverted() : turn;
    const QVector3D centre = instance->getPosition();
    for (const spOrvoSupportInstance& part : std::as_const(*m_supportLists.value(instance)))
        rotateSupportPart(part, q, centre);
}

// A move is the one transform that changes no part's shape: every node and
// every base mesh is shifted as it stands, without rebuilding anything.
void OrvoSupportManager::moveSupportPart(const spOrvoSupportInstance& part, const QVector3D& delta)
{
    if (part)
        translateSupportPart(*part, delta);
}

void OrvoSupportManager::rotateSupportPart(const spOrvoSupportInstance& part, const QQuaternion& turn,
                                           const QVector3D& centre)
{
    // QMatrix4x4 multiplies on the right, so the last call acts on a point first: to the origin,
    // turn, and back. With centre (10, 0, 0) and 90 degrees about z, (12, 0, 0) goes to (2, 0, 0),
    // then (0, 2, 0), then (10, 2, 0).
    QMatrix4x4 matrix;
    matrix.translate(centre);
    matrix.rotate(turn);
    matrix.translate(-centre);
    transformSupportPart(part, matrix);
}

void OrvoSupportManager::translateSupportPart(OrvoSupportInstance& node, const QVector3D& delta)
{
    OrvoSupportPoint* record = node.supportPoint().data();
    if (!record)
        return;
    switch (followGroupOf(record->type)) {
    case FollowGroup::Point:
        // For a point part the node's position is the source and the record is overwritten from
        // it, so an offset between the two disappears here.
        record->startPoint = node.getPosition() + delta;
        node.setPosition(record->startPoint);
        return;
    case FollowGroup::Head:
        shiftEnds<OrvoSupportHead>(node, *record, delta);
        return;
    case FollowGroup::Body:
        shiftEnds<OrvoSupportBody>(node, *record, delta);
        return;
    case FollowGroup::Foot:
        shiftEnds<OrvoSupportFoot>(node, *record, delta);
        return;
    case FollowGroup::Base:
        if (auto* base = dynamic_cast<OrvoSupportBase*>(&node)) {
            // The outline moves over the tray; the slab keeps its height.
            const QVector3D shift(delta.x(), delta.y(), 0.0f);
            QList<QVector3D> outline = base->points();
            for (QVector3D& p : outline)
                p += shift;
            record->basePoints = outline;
            base->setPoints(outline);
            base->setPosition(base->getPosition() + shift);
        }
        return;
    case FollowGroup::Other:
        return;
    }
}

void OrvoSupportManager::transformSupportPart(const spOrvoSupportInstance& part, const QMatrix4x4& m)
{
    const spOrvoSupportPoint record = part ? part->supportPoint() : spOrvoSupportPoint();
    if (!record)
        return;
    OrvoSupportInstance& node = *part;
    switch (followGroupOf(record->type)) {
    case FollowGroup::Point:
        record->startPoint = m.map(node.getPosition());
        node.setPosition(record->startPoint);
        return;
    case FollowGroup::Head: {
        const QVector3D f = m.map(record->startPoint), s = m.map(record->endPoint);
        setPartEnds<OrvoSupportHead>(node, f, s);
        record->startPoint = f;
        record->endPoint = s;
        // A head's direction runs from its end to its start, the opposite of a body's below. With
        // the start at z = 5 straight above an end at z = 3 it is (0, 0, 1); ends that coincide
        // give a null vector.
        record->direction = (f - s).normalized();
        return;
    }
    case FollowGroup::Body: {
        const QVector3D f = m.map(record->startPoint), s = m.map(record->endPoint);
        setPartEnds<OrvoSupportBody>(node, f, s);
        record->startPoint = f;
        record->endPoint = s;
        record->direction = (s - f).normalized();
        return;
    }
    case FollowGroup::Foot: {
        const QVector3D f = m.map(record->startPoint), s = m.map(record->endPoint);
        setPartEnds<OrvoSupportFoot>(node, f, s);
        record->startPoint = f;
        record->endPoint = s;
        return;
    }
    case FollowGroup::Base: {
        const auto* base = dynamic_cast<const OrvoSupportBase*>(&node);
        // The node's outline is preferred; the record's copy serves when the node is not an
        // OrvoSupportBase, and rebuildBase then updates the record alone.
        QList<QVector3D> outline = base ? base->points() : record->basePoints;
        for (QVector3D& p : outline)
            p = m.map(p);
        rebuildBase(node, outline);
        return;
    }
    case FollowGroup::Other:
        return;
    }
}

// The base is built anew from its moved outline with the record's type,
// height and radius, and the node takes the new mesh.
void OrvoSupportManager::rebuildBase(OrvoSupportInstance& node, const QList<QVector3D>& outline)
{
    const spOrvoSupportPoint record = node.supportPoint();
    auto* base = dynamic_cast<OrvoSupportBase*>(&node);
    record->basePoints = outline;
    if (!base)
        return;
    OrvoGeneralSupportFactory1 factory;
    // The built part is a temporary that lends its support data. The node itself stays, so the
    // group, list and record that refer to it remain valid. If the factory yields no
    // OrvoSupportBase, the old data is kept with the new points.
    const spOrvoSupportInstance built =
        factory.createBase(outline, node.getPosition(), record->baseType, record->length, record->startRadius);
    const auto* rebuilt = dynamic_cast<const OrvoSupportBase*>(built.data());
    base->setPoints(outline);
    if (rebuilt)
        base->setSupportData(rebuilt->supportData());
}

void OrvoSupportManager::mirrorSupportPartX(const spOrvoSupportPoint& record, float a)
{
    mirrorSupportPart(record, a, 1);
}

void OrvoSupportManager::mirrorSupportPartY(const spOrvoSupportPoint& record, float a)
{
    mirrorSupportPart(record, a, 2);
}

void OrvoSupportManager::mirrorSupportPart(const spOrvoSupportPoint& record, float a, int axis)
{
    if (!record)
        return;
    // The record holds its node weakly. Once the node is gone, the record is left unmirrored as
    // well.
    const spOrvoSupportInstance part = record->instance.toStrongRef();
    if (!part)
        return;
    OrvoSupportInstance& node = *part;
    switch (followGroupOf(record->type)) {
    case FollowGroup::Point: {
        const QVector3D p = node.getPosition();
        // x and y come from the node, z from the record, and the reflection keeps that z. Node (4,
        // 2, 9), record z 7, a = 10 and axis 1 give (16, 2, 7).
        record->startPoint = reflectedIn(QVector3D(p.x(), p.y(), record->startPoint.z()), a, axis);
        if (record->type == OrvoSupportPoint::TopJoint || record->type == OrvoSupportPoint::BottomJoint) {
            OrvoJointPositionChangedVistor visitor(record->startPoint);
            node.accept(visitor);
        } else {
            OrvoTouchPointPositionChangedVistor visitor(record->startPoint);
            node.accept(visitor);
        }
        return;
    }
    case FollowGroup::Head: {
        record->startPoint = reflectedIn(record->startPoint, a, axis);
        record->endPoint = reflectedIn(record->endPoint, a, axis);
        // Flipping one component works whichever way the stored direction runs, so heads and
        // bodies need no separate rule as they do in transformSupportPart.
        record->direction = directionReflected(record->direction, axis);
        OrvoHeadChangedVistor visitor(record->startPoint, record->endPoint, record->startRadius, record->endRadius);
        node.accept(visitor);
        // For a head the visitor's result has to be installed by hand, and a null result leaves
        // the present data in place.
        if (auto* head = dynamic_cast<OrvoSupportHead*>(&node); head && visitor.result())
            head->setSupportDataAndUpdate(visitor.result());
        return;
    }
    case FollowGroup::Body: {
        record->startPoint = reflectedIn(record->startPoint, a, axis);
        record->endPoint = reflectedIn(record->endPoint, a, axis);
        record->direction = directionReflected(record->direction, axis);
        OrvoBodyPositionChangedVistor visitor(record->startRadius, record->startPoint, record->endPoint);
        node.accept(visitor);
        return;
    }
    case FollowGroup::Foot: {
        record->startPoint = reflectedIn(record->startPoint, a, axis);
        record->endPoint = reflectedIn(record->endPoint, a, axis);
        OrvoFootPositionChangedVistor visitor(record->startPoint, record->endPoint);
        node.accept(visitor);
        return;
    }
    case FollowGroup::Base: {
        const auto* base = dynamic_cast<const OrvoSupportBase*>(&node);
        QList<QVector3D> outline = base ? base->points() : record->basePoints;
        for (QVector3D& p : outline)
            p = reflectedIn(p, a, axis);
        rebuildBase(node, outline);
        return;
    }
    case FollowGroup::Other:
        return;
    }
}
