/*
 * Grows a support while the pointer is dragged. A press on a model, a support or the tray builds
 * provisional parts into one of three stores and opens an undo step; the moves then reshape the
 * lowest record of that store and its part, swapping foot, attachment or bare end as the pointer
 * passes over tray, model or support. Lasting changes are run at once as child commands of the
 * step. A release pushes the step or takes it back, and cancel takes it back; both then empty the
 * store, so a new press starts from nothing.
 */
#include "supportedit/OrvoSupportGrowDrag.h"

#include "instances/CustomDragAttachSupportCommand.h"
#include "instances/CustomDragConnectionCommand.h"
#include "instances/CustomDragDettachModelCommand.h"
#include "instances/CustomDragLittleSupportCommand.h"
#include "instances/CustomDragSingleSupportCommand.h"
#include "scene/OrvoPlaneProjector.h"
#include "scene/OrvoSceneNode.h"
#include "supportedit/DragAttachRecord.h"
#include "supportedit/DragConnectionRecord.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoBodyPositionChangedVistor.h"
#include "supports/OrvoSupportParam.h"

#include <QQuaternion>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Subtracting an arc cosine from this gives an arc sine, which is how the aim functions get a
// normal's angle to the horizontal.
constexpr double kGrowHalfPi = 1.57079632675;
constexpr double kGrowDegreesPerRadian = 180.0 / 3.1415926535;
// A foot stands this much above the base; the body ends this much below
// the foot's top.
constexpr double kGrowFootClearance = 0.001;
// Length of the body or strut a press builds on a support or a model.
constexpr float kGrowStubLength = 0.5f;
// The column a tray press builds starts at this height.
constexpr float kGrowColumnTop = 3.0f;
// A column dragged below the base keeps this much above it.
constexpr double kGrowColumnMinimum = 0.5;
// The lean of a body grown from a support before its first move.
const QVector3D kGrowBranchLean(0.1f, 0.1f, 1.0f);
const QVector3D kGrowUp(0.0f, 0.0f, 1.0f);

// A step of the drag that is not one of the support commands: taking a
// free target into a model, undone by giving it back to the free parts.
class OrvoSupportGrowDragAction : public QUndoCommand
{
public:
    // The parent given here is the drag's step, which thereby owns the action and runs it in order
    // with its other commands. The two functions must hold whatever they need by value or shared
    // reference, because they can run long after the drag has ended.
    OrvoSupportGrowDragAction(std::function<void()> redo, std::function<void()> undo, QUndoCommand* parent)
        : QUndoCommand(parent), m_redo(std::move(redo)), m_undo(std::move(undo))
    {
    }
    void redo() override { m_redo(); }
    void undo() override { m_undo(); }

private:
    std::function<void()> m_redo;
    std::function<void()> m_undo;
};

// The drag's one undo step: the commands it holds run as one change, which
// the rest of the program is told once.
class OrvoSupportGrowDragStep : public QUndoCommand
{
public:
    explicit OrvoSupportGrowDragStep(OrvoSupportManager& manager) : m_manager(manager) {}
    void redo() override
    {
        // The base class runs the child commands in the order they were created, and undo runs
        // them in reverse. A part adopted before an attach is therefore given back after the
        // attach has been undone. The hold keeps the notices of the single commands back until all
        // of them have run.
        m_manager.holdSupportNotices();
        QUndoCommand::redo();
        m_manager.releaseSupportNotices(true);
    }
    void undo() override
    {
        m_manager.holdSupportNotices();
        QUndoCommand::undo();
        m_manager.releaseSupportNotices(true);
    }

private:
    OrvoSupportManager& m_manager;
};

bool growFinite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

spOrvoSupportPoint growRecordOf(OrvoSupportInstance* part)
{
    return part ? part->supportPoint() : spOrvoSupportPoint();
}

spOrvoSupportInstance growPartOf(const spOrvoSupportPoint& record)
{
    // A record refers to its part weakly, so it can outlive it. Callers have to expect null here,
    // both for a null record and for one whose part is gone.
    return record ? record->instance.toStrongRef() : spOrvoSupportInstance();
}

spOrvoSupportPoint growFirstUpper(const spOrvoSupportPoint& record)
{
    return record && !record->predecessors.isEmpty() ? record->predecessors.first() : spOrvoSupportPoint();
}

void growLink(const spOrvoSupportPoint& upper, const spOrvoSupportPoint& lower)
{
    // Replaces the successor of the upper record without taking it out of the former successor's
    // predecessors. A record that still has a lower neighbour must go through growUnlink first, or
    // the old neighbour keeps naming it.
    upper->successor = lower;
    if (!lower->predecessors.contains(upper))
        lower->predecessors.append(upper);
}

void growUnlink(const spOrvoSupportPoint& upper, const spOrvoSupportPoint& lower)
{
    // A null lower record is accepted, so a body with no lower end can be unlinked without a
    // check; the upper record must exist.
    if (lower)
        lower->predecessors.removeAll(upper);
    upper->successor.clear();
}

void growApplyBody(const spOrvoSupportPoint& body)
{
    if (const spOrvoSupportInstance part = growPartOf(body)) {
        // Carries the start radius and both ends over to the part. Direction and length are not
        // passed, so code that moves an end has to refresh them in the record itself.
        OrvoBodyPositionChangedVistor visitor(body->startRadius, body->startPoint, body->endPoint);
        part->accept(visitor);
    }
}

void growFitDirection(OrvoSupportPoint& body)
{
    // Two ends that coincide give a zero direction and length 0; axisPoint answers such a body
    // with its start point.
    body.direction = OrvoSupportGrowDrag::normalized(body.endPoint - body.startPoint);
    body.length = (body.endPoint - body.startPoint).length();
}

spOrvoSupportPoint growRecord(int type, const QVector3D& start, float startRadius)
{
    auto record = spOrvoSupportPoint::create();
    record->type = type;
    record->startPoint = start;
    record->startRadius = startRadius;
    return record;
}

}  // namespace

// ---- geometry --------------------------------------------------------------

QVector3D OrvoSupportGrowDrag::normalized(const QVector3D& v)
{
    // The sum is formed in double, and a vector that is already of unit length comes back
    // unchanged. Lengths up to about 1e-6 and non-finite vectors give the zero vector, so callers
    // test isNull instead of dividing by almost nothing.
    const double squared = double(v.x()) * v.x() + double(v.y()) * v.y() + double(v.z()) * v.z();
    if (std::abs(squared - 1.0) <= 1e-12)
        return v;
    if (squared <= 1e-12 || !std::isfinite(squared))
        return QVector3D();
    return v / float(std::sqrt(squared));
}

bool OrvoSupportGrowDrag::turnUpperAim(QVector3D& normal)
{
    // Accepts a surface normal for the upper end and steepens it where needed. It returns false
    // for a non-finite, near-zero or upward normal and leaves that normal as it was. An accepted
    // normal that needs no turn keeps its length, so the caller normalizes it.
    if (!growFinite(normal))
        return false;
    const double length = std::sqrt(double(normal.x()) * normal.x() + double(normal.y()) * normal.y()
                                    + double(normal.z()) * normal.z());
    if (length <= 1e-6)
        return false;
    const float cosine = float(-normal.z() / length);
    // beta is the angle of the normal below the horizontal: (0, 0, -1) gives a right angle, a
    // level normal gives 0 and an upward one is negative. The 1e-5 tolerance below keeps a level
    // normal from being refused for rounding alone.
    const float beta = float(kGrowHalfPi - std::acos(std::clamp(cosine, -1.0f, 1.0f)));
    if (std::abs(beta) > 1e-5f && beta < 0.0f)
        return false;
    if (beta < kAimLimit) {
        // The axis is level and square to the normal, so the turn only tips it downwards. For (1,
        // 0, 0) beta is 0 and the axis is (0, 1, 0); the result points exactly kAimLimit below the
        // horizontal and keeps its heading.
        const QVector3D axis = normalized(QVector3D(-normal.y(), normal.x(), 0.0f));
        const float degrees = float((kAimLimit - beta) * kGrowDegreesPerRadian);
        normal = QQuaternion::fromAxisAndAngle(axis, degrees).rotatedVector(normal);
    }
    return true;
}

void OrvoSupportGrowDrag::turnLowerAim(QVector3D& normal)
{
    const QVector3D n = normalized(normal);
    if (n.isNull())
        return;
    // alpha is the angle above the horizontal, the mirror of beta in turnUpperAim. Only shallow
    // upward normals are lifted to kAimLimit; level and downward ones pass through unchanged, as
    // does a normal too short or non-finite to normalize.
    const float alpha = float(kGrowHalfPi - std::acos(std::clamp(n.z(), -1.0f, 1.0f)));
    if (alpha > 0.0f && alpha < kAimLimit) {
        const float degrees = float((kAimLimit - alpha) * kGrowDegreesPerRadian);
        normal = QQuaternion::fromAxisAndAngle(normalizedCross(n, kGrowUp), degrees).rotatedVector(n);
    }
}

QVector3D OrvoSupportGrowDrag::axisPoint(const OrvoSupportPoint& body, const QVector3D& hit)
{
    const float d = (body.startPoint - hit).length();
    if (!(body.length > 0.0f) || !std::isfinite(body.length) || !std::isfinite(d))
        return body.startPoint;
    // The distance from the start to the hit is laid off along the axis; it is not a perpendicular
    // projection. With the start at (0, 0, 10), direction (0, 0, -1) and a hit at (0.5, 0, 6) the
    // distance is about 4.03, giving (0, 0, 5.97). The result is not clamped to the body's length.
    return body.startPoint + body.direction * (body.length * (d / body.length));
}

bool OrvoSupportGrowDrag::viewPlanePoint(const QVector3D& anchor, const QVector3D& viewAxis, float viewTilt,
                                         const QMatrix4x4& windowMatrix, const QPoint& pointer, QVector3D& out)
{
    out = QVector3D();
    if (viewAxis.isNull() || !growFinite(viewAxis))
        return false;
    OrvoPlaneProjector projector;
    // The plane goes through the anchor, square to the view axis; its fourth component is minus
    // the dot product so that the anchor satisfies the plane equation.
    projector.setPlane(QVector4D(viewAxis, -QVector3D::dotProduct(viewAxis, anchor)));
    projector.setMatrix(windowMatrix);
    out = QVector3D();
    projector.project(pointer.x(), pointer.y(), out);
    // viewTilt is taken as the cosine of the angle between the view and the vertical, capped at 1
    // because rounding above it would make the arc cosine NaN. A tilt of 0.866 gives sine 0.5, so
    // a plane point at z = 1 stands for height 4. Near a top view the sine goes to 0 and the
    // division would blow up, hence the refusal.
    const double sine = std::sin(std::acos(std::min(1.0, std::abs(double(viewTilt)))));
    if (sine < kTopViewSine)
        return false;
    // The plane's point lies sin² below the point of the vertical under the
    // pointer (a view tilted by 30 degrees from above would halve the
    // height with a single sine).
    out.setZ(float(out.z() / (sine * sine)));
    return true;
}

QVector3D normalizedCross(const QVector3D& a, const QVector3D& b)
{
    // Parallel or zero inputs give the zero vector rather than NaN.
    return OrvoSupportGrowDrag::normalized(QVector3D(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(),
                                                     a.x() * b.y() - a.y() * b.x()));
}

// ---- state -----------------------------------------------------------------

OrvoSupportGrowDrag::OrvoSupportGrowDrag(OrvoSupportManager& manager) : m_manager(manager) {}

OrvoSupportGrowDrag::~OrvoSupportGrowDrag() = default;

OrvoSupportInstance* OrvoSupportGrowDrag::target() const
{
    // The raw pointer does not keep the part alive; it is null when no target is set or the part
    // has gone.
    return m_target.toStrongRef().data();
}

OrvoSupportGrowDrag::Store OrvoSupportGrowDrag::store() const
{
    // A press fills one store and cancels an open drag before doing so, so the order of these
    // tests does not have to settle a conflict.
    if (!m_fromModel.isEmpty())
        return Store::Model;
    if (m_fromTray)
        return Store::Tray;
    if (m_fromSupport)
        return Store::Support;
    return Store::None;
}

spSupportInstanceList OrvoSupportGrowDrag::provisionalList() const
{
    switch (store()) {
    case Store::Model:
        // The returned pointer shares the store's own list: parts that callers append or remove
        // through it change the store. The model store is a map holding the one model that was
        // pressed, so its first entry is the whole store.
        return m_fromModel.first();
    case Store::Tray:
        return m_fromTray;
    case Store::Support:
        return m_fromSupport;
    case Store::None:
        break;
    }
    return {};
}

OrvoModelInstance* OrvoSupportGrowDrag::modelKey() const
{
    return m_fromModel.isEmpty() ? nullptr : m_fromModel.firstKey();
}

bool OrvoSupportGrowDrag::isProvisional(const OrvoSupportInstance* part) const
{
    // The moves use this to keep the growing support from aiming at its own parts when the pointer
    // passes over them.
    const spSupportInstanceList list = provisionalList();
    if (!list || !part)
        return false;
    for (const spOrvoSupportInstance& p : *list)
        if (p.data() == part)
            return true;
    return false;
}

spOrvoSupportPoint OrvoSupportGrowDrag::growRoot(bool overModel) const
{
    const spSupportInstanceList list = provisionalList();
    if (!list)
        return {};
    // Finds the record the next move has to change. For a tray column that is the record with
    // nothing above it, the body; for a little support it is the strut. Otherwise it is the lowest
    // record: the body right after a press on a model, the foot once one has grown, or the touch
    // of a lower attachment.
    const bool little = OrvoSupportParam::instance()->littleSupport();
    const Store s = store();
    for (const spOrvoSupportInstance& part : *list) {
        const spOrvoSupportPoint r = growRecordOf(part.data());
        if (!r)
            continue;
        if (s == Store::Tray) {
            if (r->predecessors.isEmpty())
                return r;
            continue;
        }
        if (little) {
            if (r->type == OrvoSupportPoint::Strut)
                return r;
            continue;
        }
        const spOrvoSupportPoint lower = r->successor.toStrongRef();
        if (!lower)
            return r;
        // Over a model, a body resting on another body also counts as the end of the grown
        // support, although it has a successor, so that it can be moved on from there.
        if (s == Store::Model && overModel && r->type == OrvoSupportPoint::Body
            && lower->type == OrvoSupportPoint::Body)
            return r;
    }
    return {};
}

void OrvoSupportGrowDrag::setTarget(OrvoSupportInstance* part)
{
    // A raw pointer cannot be turned into a weak reference directly, so the shared one is fetched
    // through the part's record. A part without a record, or whose record names another part,
    // leaves no target.
    const spOrvoSupportPoint record = growRecordOf(part);
    const spOrvoSupportInstance node = growPartOf(record);
    m_target = node.data() == part ? node : spOrvoSupportInstance();
}

// The moves' changes are told at the release; Escape, which takes them
// back, tells nothing.
void OrvoSupportGrowDrag::openStep()
{
    m_step = std::make_unique<OrvoSupportGrowDragStep>(m_manager);
    // This hold is matched by the release in finishStep, which has to run once for each opened
    // step, whichever way the drag ends.
    m_manager.holdSupportNotices();
    m_singleCommitted = false;
    m_attach.reset();
    m_commits = 0;
}

void OrvoSupportGrowDrag::commit(QUndoCommand* command)
{
    // The command must have been created with m_step as its parent: that makes the step its owner
    // and lets undo reach it. It runs here at once so that the scene follows the pointer, and runs
    // again when the step is pushed.
    ++m_commits;
    command->redo();
}

void OrvoSupportGrowDrag::closeStore()
{
    // Drops the drag's own references. The releases and cancel call it last, because the commits
    // and the discard before it still read the list, the source and the target.
    m_fromModel.clear();
    m_fromSupport.reset();
    m_fromTray.reset();
    m_source.reset();
    m_target.clear();
}

void OrvoSupportGrowDrag::discardList(const spSupportInstanceList& parts)
{
    if (!parts)
        return;
    for (const spOrvoSupportInstance& part : *parts)
        m_manager.unhangPart(part);
}

// The builders hang every part in a scratch group; the parts leave it again
// at once so that none keeps a parent that is gone.
spSupportInstanceList OrvoSupportGrowDrag::build(const QList<spOrvoSupportPoint>& records, OrvoModelInstance* owner)
{
    const auto scratch = spOrvoGroup::create();
    // A null owner selects the tray builder, and the loop below then leaves the parts without a
    // model.
    const spSupportInstanceList parts = owner ? m_manager.buildSingleSupport(owner, scratch, records)
                                              : m_manager.buildSingleSupportOnTray(scratch, records);
    for (const spOrvoSupportInstance& part : *parts) {
        scratch->removeChild(part.data());
        part->setModelInstance(owner);
    }
    return parts;
}

void OrvoSupportGrowDrag::show(const spSupportInstanceList& parts)
{
    // Parts are put under the root first and get their display state as one list afterwards.
    for (const spOrvoSupportInstance& part : *parts)
        m_manager.hangPartUnderRoot(part);
    m_manager.restoreListDisplay(*parts);
}

// ---- the press ---------------------------------------------------------------

void OrvoSupportGrowDrag::pressOnModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal)
{
    if (isOpen())
        cancel();
    m_manager.m_dragSet.remove(model);
    // Works on a copy so that a refused press leaves the caller's normal untouched; an accepted
    // one hands the turned normal back.
    QVector3D aim = normal;
    if (!model || !growFinite(point) || !turnUpperAim(aim))
        return;
    normal = aim;
    const QVector3D u = normalized(aim);
    const OrvoSupportParam& param = *OrvoSupportParam::instance();
    const float b = param.bodyRadius();
    QList<spOrvoSupportPoint> records;
    if (param.littleSupport()) {
        const spOrvoSupportPoint strut = growRecord(OrvoSupportPoint::Strut, point, b);
        strut->direction = u;
        strut->endPoint = point + kGrowStubLength * u;
        strut->endRadius = b;
        strut->length = kGrowStubLength;
        records = {strut};
    } else {
        const float t = param.touchRadius();
        const float L = param.headLength();
        // Touch and head start at the pressed point, the head runs outwards by its length, and
        // joint and body start where it ends. With the point at z = 20, u = (0, 0, -1), head
        // length 3 and body radius 0.5, the head ends at 17 and the body reaches from 17 to 16.5.
        // The first move then gives the body its real end.
        const spOrvoSupportPoint touch = growRecord(OrvoSupportPoint::TopTouch, point, t);
        const spOrvoSupportPoint head = growRecord(OrvoSupportPoint::TopHead, point, param.headRatio() * t);
        // Points back to the model, against the run from start to end.
        head->direction = -u;
        head->endPoint = point + L * u;
        head->endRadius = b;
        head->length = L;
        const spOrvoSupportPoint joint = growRecord(OrvoSupportPoint::TopJoint, head->endPoint, b);
        const spOrvoSupportPoint body = growRecord(OrvoSupportPoint::Body, head->endPoint, b);
        body->direction = QVector3D(0.0f, 0.0f, -1.0f);
        body->endPoint = body->startPoint - QVector3D(0.0f, 0.0f, b);
        body->endRadius = b;
        body->length = b;
        body->shape = param.headShape();
        // The chain runs downwards: successor is the next record below, and predecessors are those
        // above. Every later search for the lower end or the body relies on this order.
        growLink(touch, head);
        growLink(head, joint);
        growLink(joint, body);
        records = {touch, head, joint, body};
    }
    const spSupportInstanceList parts = build(records, model);
    // The store is filled and the step opened before the parts are shown, so notices are already
    // held while the scene changes.
    m_fromModel.insert(model, parts);
    openStep();
    show(parts);
    m_manager.m_growing = true;
}

void OrvoSupportGrowDrag::pressOnSupport(OrvoSupportInstance* part, const QVector3D& point)
{
    if (isOpen())
        cancel();
    const spOrvoSupportPoint pressed = growRecordOf(part);
    if (!pressed || pressed->type != OrvoSupportPoint::Body || !growFinite(point))
        return;
    OrvoModelInstance* owner = part->modelInstance();
    m_manager.m_dragSet.remove(owner);
    const OrvoSupportParam& param = *OrvoSupportParam::instance();
    const float b = param.bodyRadius();
    // The hit lies on the body's surface, and the branch has to start on its axis.
    const QVector3D q = axisPoint(*pressed, point);
    const bool ownPart = pressed->instance.toStrongRef().data() == part;
    const spOrvoSupportPoint grown = growRecord(OrvoSupportPoint::Body, ownPart ? q : pressed->startPoint, b);
    grown->direction = kGrowBranchLean;
    grown->length = kGrowStubLength;
    grown->endRadius = b;
    grown->shape = param.headShape();
    // A little support grows a strut in place of a body, and it starts on the axis in either case.
    // The end point is worked out after this, since it depends on the final start.
    if (param.littleSupport()) {
        grown->type = OrvoSupportPoint::Strut;
        grown->startPoint = q;
    }
    grown->endPoint = grown->startPoint + kGrowStubLength * grown->direction;
    const spSupportInstanceList parts = build({grown}, owner);
    if (parts->isEmpty())
        return;
    // The source is kept for the rest of the drag: moves refuse it as a target, so the branch
    // cannot rest on the body it grows from, and the commits take the model from its part.
    m_source = pressed;
    m_fromSupport = parts;
    openStep();
    show(parts);
    m_manager.m_growing = true;
}

void OrvoSupportGrowDrag::pressOnTray(const QVector3D& point)
{
    if (isOpen())
        cancel();
    if (!growFinite(point))
        return;
    const OrvoSupportParam& param = *OrvoSupportParam::instance();
    const float b = param.bodyRadius();
    const float base = param.baseThickness();
    // The column is stored from the top down: the start is the end the pointer will move, and the
    // end stays on the foot. moveColumnTop depends on this.
    const spOrvoSupportPoint body = growRecord(OrvoSupportPoint::Body, QVector3D(point.x(), point.y(), kGrowColumnTop), b);
    body->endPoint = QVector3D(point.x(), point.y(), base);
    body->endRadius = b;
    body->direction = normalized(body->endPoint - body->startPoint);
    body->length = kGrowColumnTop;
    body->shape = param.headShape();
    const spOrvoSupportPoint foot = newFoot(QVector3D(point.x(), point.y(), 0.0f), b);
    growLink(body, foot);
    const spSupportInstanceList parts = build({body, foot}, nullptr);
    if (parts->isEmpty())
        return;
    m_fromTray = parts;
    openStep();
    show(parts);
    m_manager.m_growing = true;
}

spOrvoSupportPoint OrvoSupportGrowDrag::newFoot(const QVector3D& trayPoint, float radius) const
{
    const OrvoSupportParam& param = *OrvoSupportParam::instance();
    // With a base thickness of 1 on a tray point at z = 0 the foot's top is at 1.001, while the
    // body above is ended at 1. The two overlap by that small amount instead of meeting in one
    // plane.
    const double top = double(trayPoint.z()) + (double(param.baseThickness()) + kGrowFootClearance);
    const spOrvoSupportPoint foot =
        growRecord(OrvoSupportPoint::Foot, QVector3D(trayPoint.x(), trayPoint.y(), float(top)), radius);
    foot->endPoint = QVector3D(trayPoint.x(), trayPoint.y(), 0.0f);
    foot->endRadius = radius;
    foot->length = float((foot->startPoint - foot->endPoint).length());
    foot->direction = normalized(foot->endPoint - foot->startPoint);
    foot->baseType = param.baseType();
    // The head shape is carried over for base type 1 alone; other base types store shape 0.
    foot->shape = param.baseType() == 1 ? param.headShape() : 0;
    return foot;
}

// ---- steps shared by the moves -------------------------------------------------

void OrvoSupportGrowDrag::refitBody(const spOrvoSupportPoint& body, const QVector3D& end)
{
    // Keeps the start and moves the end. Direction and length are refreshed before the part, so
    // record and part describe the same body.
    body->endPoint = end;
    growFitDirection(*body);
    growApplyBody(body);
}

void OrvoSupportGrowDrag::strutFollow(const spOrvoSupportPoint& strut, const QVector3D& end, OrvoModelInstance* owner)
{
    // Drags the strut's end along and keeps its neighbours on it: the part above is set to the
    // start, and the record below collapses to a point at the end. A null owner leaves the strut's
    // model as it is, so a strut that has been over a model still carries that model when
    // commitLittleSupport looks for one.
    strut->endPoint = end;
    growFitDirection(*strut);
    if (const spOrvoSupportInstance upper = growPartOf(growFirstUpper(strut)))
        upper->setPosition(strut->startPoint);
    if (const spOrvoSupportPoint lower = strut->successor.toStrongRef()) {
        lower->startPoint = end;
        lower->endPoint = end;
        if (const spOrvoSupportInstance part = growPartOf(lower))
            part->setPosition(end);
    }
    if (owner)
        if (const spOrvoSupportInstance part = growPartOf(strut))
            part->setModelInstance(owner);
    growApplyBody(strut);
}

void OrvoSupportGrowDrag::hangToward(const spOrvoSupportPoint& body, const QVector3D& point)
{
    const QVector3D toPointer = point - body->startPoint;
    body->direction = normalized(toPointer);
    // Stops one start radius short of the pointer. From a start at z = 20 towards a point straight
    // below at z = 5 with radius 0.5, the distance is 15 and the body ends at z = 5.5.
    body->endPoint = body->startPoint + body->direction * (toPointer.length() - body->startRadius);
    body->length = (body->endPoint - body->startPoint).length();
    growApplyBody(body);
}

void OrvoSupportGrowDrag::takeOut(const spOrvoSupportInstance& part, OrvoModelInstance* model, bool orFree)
{
    if (!part)
        return;
    // The part leaves the store, the scene and then the list that owns it: the model's, or the
    // free parts when there is no model and orFree is set. With neither, no owning list is
    // touched. The links of the record stay, and the callers need them to find what is above.
    if (const spSupportInstanceList list = provisionalList())
        list->removeAll(part);
    m_manager.unhangPart(part);
    if (model)
        m_manager.unregisterPart(part, model);
    else if (orFree)
        m_manager.m_freeSupports->removeAll(part);
}

spOrvoSupportPoint OrvoSupportGrowDrag::takeOutFoot(const spOrvoSupportPoint& foot, OrvoModelInstance* model, bool orFree)
{
    takeOut(growPartOf(foot), model, orFree);
    return growFirstUpper(foot);
}

spOrvoSupportPoint OrvoSupportGrowDrag::takeOutAttachment(const spOrvoSupportPoint& touch, OrvoModelInstance* model,
                                                          bool orFree)
{
    spOrvoSupportPoint record = touch;
    // Climbs from touch over head to joint, the three parts of an attachment, and returns what is
    // above them, normally the body. Fewer parts end the loop early with null.
    for (int step = 0; step < 3 && record; ++step) {
        takeOut(growPartOf(record), model, orFree);
        record = growFirstUpper(record);
    }
    return record;
}

spOrvoSupportPoint OrvoSupportGrowDrag::takeOutLowerEnd(const spOrvoSupportPoint& root, OrvoModelInstance* model,
                                                        bool orFree)
{
    // Returns the body in each case: a foot or an attachment is taken out first, while a root of
    // another type already is the bare end and comes back as it is.
    if (root->type == OrvoSupportPoint::Foot)
        return takeOutFoot(root, model, orFree);
    if (root->type == OrvoSupportPoint::BottomTouch)
        return takeOutAttachment(root, model, orFree);
    return root;
}

spOrvoSupportPoint OrvoSupportGrowDrag::detachLowerEnd(const spOrvoSupportPoint& root, OrvoModelInstance* model,
                                                      bool orFree)
{
    const spOrvoSupportPoint body = takeOutLowerEnd(root, model, orFree);
    // The successor is read from the body, not taken from the root, because for an attachment the
    // root is the touch while the body is linked to the joint.
    if (body)
        growUnlink(body, body->successor.toStrongRef());
    return body;
}

// The support store's foot goes with its body's model, or from the free
// parts when the body has none.
spOrvoSupportPoint OrvoSupportGrowDrag::liftOffFoot(const spOrvoSupportPoint& foot)
{
    // The body is looked up before the foot goes; a foot with nothing above it is left in place
    // and null is returned.
    const spOrvoSupportPoint body = growFirstUpper(foot);
    if (!body)
        return {};
    const spOrvoSupportInstance bodyPart = growPartOf(body);
    takeOut(growPartOf(foot), bodyPart ? bodyPart->modelInstance() : nullptr, true);
    growUnlink(body, foot);
    return body;
}

// An attachment of the support store is taken out only when its part has a
// model.
spOrvoSupportPoint OrvoSupportGrowDrag::detachOwnedAttachment(const spOrvoSupportPoint& touch)
{
    const spOrvoSupportInstance part = growPartOf(touch);
    OrvoModelInstance* owner = part ? part->modelInstance() : nullptr;
    // Null tells the caller that nothing was detached, and that the body must not be refitted
    // while the attachment still hangs on it.
    return owner ? detachLowerEnd(touch, owner, false) : spOrvoSupportPoint();
}

// A lower attachment is lifted off only over a model; over the tray the
// branch keeps it.
bool OrvoSupportGrowDrag::followTargetAxis(spOrvoSupportPoint root, OrvoSupportInstance* part, const QVector3D& hit,
                                           OrvoModelInstance* model)
{
    const spOrvoSupportPoint aimed = takeAim(part);
    // False means that no foreign support is under the pointer and the caller goes on with the
    // model or tray. True means the move is dealt with, even when the root was of a kind that is
    // left as it stands.
    if (!aimed || aimed == m_source)
        return false;
    const QVector3D q = axisPoint(*aimed, hit);
    if (OrvoSupportParam::instance()->littleSupport()) {
        strutFollow(root, q, model);
        return true;
    }
    if (root->type == OrvoSupportPoint::Foot)
        root = liftOffFoot(root);
    else if (model && root->type == OrvoSupportPoint::BottomTouch)
        root = detachOwnedAttachment(root);
    if (root && root->type == OrvoSupportPoint::Body)
        refitBody(root, q);
    return true;
}

void OrvoSupportGrowDrag::restOnBody(const spOrvoSupportPoint& root, const QVector3D& q, OrvoSupportInstance* target,
                                     OrvoModelInstance* model)
{
    // Ends the grown body on the target's axis. The old foot or attachment goes first, because it
    // would otherwise stay at the former end; a free target then joins the model before the part
    // is redrawn.
    const spOrvoSupportPoint body = detachLowerEnd(root, model, false);
    if (!body)
        return;
    body->endPoint = q;
    growFitDirection(*body);
    adoptTarget(target, model);
    growApplyBody(body);
}

spOrvoSupportPoint OrvoSupportGrowDrag::takeAim(OrvoSupportInstance* part)
{
    // Runs on each move that can meet a support, so m_target is the one under the pointer at the
    // last move. That is what the release reads. An own part or no part clears it.
    const bool targeted = part && !isProvisional(part);
    setTarget(targeted ? part : nullptr);
    return targeted ? growRecordOf(part) : spOrvoSupportPoint();
}

// A free part the grown support comes to rest on joins the model, as one
// step of the drag, so that Escape and Undo give it back to the free parts.
void OrvoSupportGrowDrag::adoptTarget(OrvoSupportInstance* target, OrvoModelInstance* model)
{
    const spOrvoSupportPoint record = growRecordOf(target);
    const spOrvoSupportInstance part = growPartOf(record);
    // Parts that already have a model are left alone, and without a model there is nothing to
    // join.
    if (!part || !model || part->modelInstance())
        return;
    // The record below goes along, so a free body and the foot under it do not end up in different
    // lists. The actions hold these parts by shared reference, which keeps them alive as long as
    // the step exists.
    SupportInstanceList parts{part};
    if (const spOrvoSupportInstance lower = growPartOf(record->successor.toStrongRef()))
        parts.append(lower);
    OrvoSupportManager* manager = &m_manager;
    commit(new OrvoSupportGrowDragAction(
        [manager, parts, model]() {
            for (const spOrvoSupportInstance& p : parts)
                manager->registerPart(p, model);
            manager->restoreListDisplay(parts);
        },
        [manager, parts, model]() {
            for (const spOrvoSupportInstance& p : parts) {
                manager->unregisterPart(p, model);
                manager->makeFreePart(p);
            }
            // Comes after the loop because the entries are needed until the last part has been
            // unregistered.
            manager->eraseEntriesIfEmpty(model);
        },
        m_step.get()));
}

QList<spOrvoSupportPoint> OrvoSupportGrowDrag::lowerAttachment(const spOrvoSupportPoint& body, const QVector3D& point,
                                                               const QVector3D& aim, float headEndRadius,
                                                               float jointRadius)
{
    const OrvoSupportParam& param = *OrvoSupportParam::instance();
    const float t = param.touchRadius();
    const spOrvoSupportPoint touch = growRecord(OrvoSupportPoint::BottomTouch, point, t);
    const spOrvoSupportPoint head = growRecord(OrvoSupportPoint::BottomHead, point, param.headRatio() * t);
    head->direction = -normalized(aim);
    // Points from the body into the model, against the surface normal. The head itself is stored
    // from the touch point to the body's end, so that end must be in place before this function is
    // called.
    head->endPoint = body->endPoint;
    head->endRadius = headEndRadius;
    head->length = param.headLength();
    const spOrvoSupportPoint joint = growRecord(OrvoSupportPoint::BottomJoint, head->endPoint, jointRadius);
    // The old lower neighbour is released before the joint takes its place, as growLink would
    // leave it naming the body. The finished chain is body, joint, head, touch.
    growUnlink(body, body->successor.toStrongRef());
    growLink(body, joint);
    growLink(joint, head);
    growLink(head, touch);
    return {head, touch, joint};
}

// ---- the lower-end changes of a support grown from a model ----------------------

// The store's list is shared with the command, so one command of the drag
// covers every later change of the list: later commits only run it again.
void OrvoSupportGrowDrag::commitModelStore()
{
    // Each later change appends to or removes from the shared list, so running the command's work
    // again is enough. A second command would put the same parts into the step twice.
    if (m_singleCommitted) {
        ++m_commits;
        m_manager.redoDragSingleSupport(m_fromModel);
        return;
    }
    m_singleCommitted = true;
    commit(new CustomDragSingleSupportCommand(&m_manager, m_fromModel, m_step.get()));
}

void OrvoSupportGrowDrag::growModelAttachment(const spOrvoSupportPoint& body, const QVector3D& point, QVector3D& normal)
{
    // The normal is turned first because the head's direction is taken from it; the caller sees
    // the turned value.
    turnLowerAim(normal);
    OrvoModelInstance* model = modelKey();
    const spSupportInstanceList list = provisionalList();
    for (const spOrvoSupportInstance& part : *list)
        part->setModelInstance(model);
    const QList<spOrvoSupportPoint> records = lowerAttachment(body, point, normal, body->endRadius, body->startRadius);
    list->append(*build(records, model));
    commitModelStore();
}

void OrvoSupportGrowDrag::growFootOnTray(const spOrvoSupportPoint& body, const QVector3D& trayPoint)
{
    const double base = OrvoSupportParam::instance()->baseThickness();
    const spOrvoSupportPoint foot = newFoot(trayPoint, body->startRadius);
    // The body ends at the base thickness above the tray point, just inside the foot's top. The
    // body must have no successor at this point, since the link is set without clearing an old
    // one.
    body->endPoint = QVector3D(trayPoint.x(), trayPoint.y(), float(trayPoint.z() + base));
    growLink(body, foot);
    growApplyBody(body);
    provisionalList()->append(*build({foot}, modelKey()));
    commitModelStore();
}

void OrvoSupportGrowDrag::growAttachmentToFoot(const spOrvoSupportPoint& touch, const QVector3D& trayPoint)
{
    spOrvoSupportPoint body = growFirstUpper(touch);
    while (body && body->type != OrvoSupportPoint::Body)
        body = growFirstUpper(body);
    OrvoModelInstance* model = modelKey();
    if (!body || !model)
        return;
    // The joint is fetched before the attachment is taken out, while the body surely still leads
    // to it, and is unlinked afterwards to make room for the foot.
    const spOrvoSupportPoint joint = body->successor.toStrongRef();
    if (!joint)
        return;
    takeOutAttachment(touch, model, false);
    growUnlink(body, joint);
    growFootOnTray(body, trayPoint);
}

void OrvoSupportGrowDrag::growFootToAttachment(const spOrvoSupportPoint& foot, const QVector3D& point,
                                               const QVector3D& normal)
{
    const spOrvoSupportPoint body = growFirstUpper(foot);
    const spOrvoSupportInstance footPart = growPartOf(foot);
    OrvoModelInstance* model = footPart ? footPart->modelInstance() : nullptr;
    if (!body || !model)
        return;
    // The foot is removed from the scene and from its model before the attachment is built, so the
    // store never holds two lower ends.
    takeOut(footPart, model, false);
    growUnlink(body, foot);
    QVector3D aim = normal;
    growModelAttachment(body, point, aim);
}

// ---- the moves -------------------------------------------------------------------

void OrvoSupportGrowDrag::moveOverModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal,
                                        OrvoSupportInstance* part, const QVector3D& hit)
{
    // A non-finite point leaves the support in its last shape instead of spreading into the
    // records.
    if (!growFinite(point) || !growFinite(normal))
        return;
    switch (store()) {
    case Store::Model:
        moveModelStoreOverModel(model, point, normal, part, hit);
        break;
    case Store::Tray:
        // A column takes neither the surface point nor a target; its height follows the pointer in
        // the view alone.
        moveColumnTop();
        break;
    case Store::Support:
        moveSupportStoreOverModel(model, point, normal, part, hit);
        break;
    case Store::None:
        break;
    }
}

void OrvoSupportGrowDrag::moveOverTray(const QVector3D& trayPoint, bool onTray, OrvoSupportInstance* part,
                                       const QVector3D& hit)
{
    if (!growFinite(trayPoint))
        return;
    switch (store()) {
    case Store::Model:
        moveModelStoreOverTray(trayPoint, onTray, part, hit);
        break;
    case Store::Tray:
        moveColumnTop();
        break;
    case Store::Support:
        moveSupportStoreOverTray(trayPoint, onTray, part, hit);
        break;
    case Store::None:
        break;
    }
}

void OrvoSupportGrowDrag::moveModelStoreOverModel(OrvoModelInstance* model, const QVector3D& point, QVector3D& normal,
                                                  OrvoSupportInstance* part, const QVector3D& hit)
{
    // A support grown from a model can end on that same model only; over another one it keeps its
    // last shape.
    if (model != modelKey())
        return;
    spOrvoSupportPoint root = growRoot(true);
    if (!root)
        return;
    const bool little = OrvoSupportParam::instance()->littleSupport();
    const spOrvoSupportPoint aimed = takeAim(part);
    // A strut follows the axis of whatever support is aimed at, while a normal support rests on
    // bodies alone. Over a head or a foot it therefore falls through to the model's surface below.
    if (aimed && little) {
        strutFollow(root, axisPoint(*aimed, hit), model);
        return;
    }
    if (aimed && aimed->type == OrvoSupportPoint::Body) {
        restOnBody(root, axisPoint(*aimed, hit), part, model);
        return;
    }
    if (little) {
        strutFollow(root, point, model);
        return;
    }
    switch (root->type) {
    case OrvoSupportPoint::Body: {
        QVector3D aim = normal;
        growModelAttachment(root, point, aim);
        break;
    }
    // The upper end is still the open one, so the move shifts it on the surface: the chain is
    // climbed to its topmost record, and the manager works out the end from there.
    case OrvoSupportPoint::TopTouch: {
        spOrvoSupportPoint top = root;
        while (growFirstUpper(top))
            top = growFirstUpper(top);
        QVector3D at = point;
        m_manager.recomputeUpperEnd(top, at, normal);
        break;
    }
    case OrvoSupportPoint::Foot:
        growFootToAttachment(root, point, normal);
        break;
    case OrvoSupportPoint::BottomTouch: {
        spOrvoSupportPoint lowest = root;
        while (lowest->successor.toStrongRef())
            lowest = lowest->successor.toStrongRef();
        m_manager.recomputeModelAttachment(lowest, point, normal);
        break;
    }
    default:
        break;
    }
}

void OrvoSupportGrowDrag::moveModelStoreOverTray(const QVector3D& trayPoint, bool onTray, OrvoSupportInstance* part,
                                                 const QVector3D& hit)
{
    spOrvoSupportPoint root = growRoot(false);
    if (!root)
        return;
    const bool little = OrvoSupportParam::instance()->littleSupport();
    const spOrvoSupportPoint aimed = takeAim(part);
    if (aimed && little) {
        strutFollow(root, axisPoint(*aimed, hit), nullptr);
        return;
    }
    const spOrvoSupportInstance rootPart = growPartOf(root);
    OrvoModelInstance* owner = rootPart ? rootPart->modelInstance() : nullptr;
    if (aimed && aimed->type == OrvoSupportPoint::Body) {
        QVector3D q = axisPoint(*aimed, hit);
        const float base = OrvoSupportParam::instance()->baseThickness();
        // The rest point is kept at or above the base: with a base thickness of 1, a hit at height
        // 0.4 is raised to 1.
        if (q.z() < base)
            q.setZ(base);
        // A body that belongs to another model is refused and the support stays as it was; a free
        // one is accepted and adopted in restOnBody.
        if (part->modelInstance() && part->modelInstance() != modelKey())
            return;
        restOnBody(root, q, part, owner);
        return;
    }
    if (little) {
        strutFollow(root, trayPoint, nullptr);
        return;
    }
    // On the tray a bare body gets a foot, an existing foot is moved, and a lower attachment is
    // exchanged for a foot. Off the tray the lower end is removed and the body hangs towards the
    // pointer.
    if (onTray) {
        if (root->type == OrvoSupportPoint::Body)
            growFootOnTray(root, trayPoint);
        else if (root->type == OrvoSupportPoint::Foot)
            m_manager.moveFootOnTray(root, trayPoint);
        else if (root->type == OrvoSupportPoint::BottomTouch)
            growAttachmentToFoot(root, trayPoint);
        return;
    }
    if (const spOrvoSupportPoint body = detachLowerEnd(root, owner, false))
        hangToward(body, trayPoint);
}

void OrvoSupportGrowDrag::moveSupportStoreOverModel(OrvoModelInstance* model, const QVector3D& point,
                                                    QVector3D& normal, OrvoSupportInstance* part,
                                                    const QVector3D& hit)
{
    spOrvoSupportPoint root = growRoot(true);
    if (!root)
        return;
    // A support under the pointer takes precedence over the model's surface behind it.
    if (followTargetAxis(root, part, hit, model))
        return;
    if (OrvoSupportParam::instance()->littleSupport()) {
        strutFollow(root, point, model);
        return;
    }
    if (root->type == OrvoSupportPoint::BottomTouch)
        m_manager.recomputeModelAttachment(root, point, normal);
    else if (root->type == OrvoSupportPoint::Body || root->type == OrvoSupportPoint::Foot)
        attachSupportStoreToModel(root, model, point, normal);
}

void OrvoSupportGrowDrag::attachSupportStoreToModel(spOrvoSupportPoint root, OrvoModelInstance* model,
                                                    const QVector3D& point, QVector3D& normal)
{
    turnLowerAim(normal);
    if (root->type == OrvoSupportPoint::Foot)
        root = liftOffFoot(root);
    if (!root)
        return;
    const OrvoSupportParam& param = *OrvoSupportParam::instance();
    const float b = param.bodyRadius();
    // The body stops one head length off the surface, leaving room for the head. For a point at z
    // = 5 with an upward normal and head length 3 it ends at z = 8, and the head fills the stretch
    // from 5 to 8. This must precede lowerAttachment, which reads the end.
    root->endPoint = point + param.headLength() * normalized(normal);
    growApplyBody(root);
    m_fromSupport->append(*build(lowerAttachment(root, point, normal, b, b), nullptr));
    const spOrvoSupportInstance sourcePart = growPartOf(m_source);
    // A free source joins the model before commitAttach, which enters the source's model in the
    // record.
    if (sourcePart && !sourcePart->modelInstance())
        adoptTarget(sourcePart.data(), model);
    commitAttach(root, model);
}

// One attach command per drag: a later lower end updates its record and
// runs it again, so the step replays only where the branch ends.
void OrvoSupportGrowDrag::commitAttach(const spOrvoSupportPoint& body, OrvoModelInstance* newModel)
{
    const spOrvoSupportInstance sourcePart = growPartOf(m_source);
    const bool first = !m_attach;
    if (first)
        m_attach = QSharedPointer<DragAttachRecord>::create();
    // The command shares this record, so these assignments also change what undo and redo of the
    // step will do. lowerRecord is the body's present neighbour, the foot or the joint, and null
    // for a bare end.
    m_attach->newModel = newModel;
    m_attach->oldModel = sourcePart ? sourcePart->modelInstance() : nullptr;
    m_attach->body = body;
    m_attach->source = m_source;
    m_attach->grownParts = m_fromSupport;
    m_attach->lowerRecord = body->successor.toStrongRef();
    if (first)
        commit(new CustomDragAttachSupportCommand(&m_manager, m_attach, m_step.get()));
    else {
        ++m_commits;
        m_manager.redoDragAttachSupport(*m_attach);
    }
}

void OrvoSupportGrowDrag::moveSupportStoreOverTray(const QVector3D& trayPoint, bool onTray, OrvoSupportInstance* part,
                                                   const QVector3D& hit)
{
    spOrvoSupportPoint root = growRoot(false);
    if (!root)
        return;
    const spOrvoSupportInstance rootPart = growPartOf(root);
    // Read before any lower end is taken out, because the root may be one of the parts that go.
    OrvoModelInstance* owner = rootPart ? rootPart->modelInstance() : nullptr;
    if (followTargetAxis(root, part, hit, nullptr))
        return;
    if (OrvoSupportParam::instance()->littleSupport()) {
        strutFollow(root, trayPoint, nullptr);
        return;
    }
    if (!onTray) {
        // A branch from a free support has no model, so its lower end is removed from the free
        // parts instead.
        if (const spOrvoSupportPoint body = detachLowerEnd(root, owner, true))
            hangToward(body, trayPoint);
        return;
    }
    if (root->type == OrvoSupportPoint::Foot) {
        m_manager.moveFootOnTray(root, trayPoint);
        return;
    }
    // An attachment whose part has no model is not detached; the root is then null and no foot is
    // built.
    if (root->type == OrvoSupportPoint::BottomTouch)
        root = detachOwnedAttachment(root);
    if (root && root->type == OrvoSupportPoint::Body)
        footUnderSupportStore(root, owner, trayPoint);
}

void OrvoSupportGrowDrag::footUnderSupportStore(const spOrvoSupportPoint& body, OrvoModelInstance* model,
                                                const QVector3D& trayPoint)
{
    const double base = OrvoSupportParam::instance()->baseThickness();
    // The end is set before the foot is linked and committed, so that the attach record sees the
    // body in its final position.
    refitBody(body, QVector3D(trayPoint.x(), trayPoint.y(), float(trayPoint.z() + base)));
    const spOrvoSupportPoint foot = newFoot(trayPoint, body->startRadius);
    growLink(body, foot);
    m_fromSupport->append(*build({foot}, model));
    commitAttach(body, model);
}

float OrvoSupportGrowDrag::columnHeight(float pointerHeight, double baseThickness)
{
    // At base thickness 1, pointer heights of 1 or less give 1.5, while 1.2 stays 1.2. The column
    // thus never turns upside down or shrinks to nothing.
    return baseThickness >= pointerHeight ? float(baseThickness + kGrowColumnMinimum) : pointerHeight;
}

// A top view, or a view not drawn yet, gives the pointer no height: the
// column keeps its last one.
void OrvoSupportGrowDrag::moveColumnTop()
{
    const spOrvoSupportPoint body = growRoot(false);
    if (!body || !m_manager.m_sceneRoot)
        return;
    // The plane is anchored where the column meets the tray, so the projected height is measured
    // on the column's own vertical. Position and matrix are those the manager holds, not arguments
    // of the move.
    const QVector3D anchor(body->endPoint.x(), body->endPoint.y(), 0.0f);
    QVector3D v;
    if (!viewPlanePoint(anchor, m_manager.m_sceneRoot->getViewDirection(), m_manager.m_sceneRoot->getViewTilt(),
                        m_manager.m_viewMatrix, m_manager.m_mousePosition, v)
        || !growFinite(v))
        return;
    const float z = columnHeight(v.z(), OrvoSupportParam::instance()->baseThickness());
    body->startPoint = QVector3D(body->endPoint.x(), body->endPoint.y(), z);
    growFitDirection(*body);
    growApplyBody(body);
}

// ---- the release and Escape -----------------------------------------------------------

// Pushes the drag's step (its first redo runs every committed change
// again, which the redos accept) or takes every change back.
void OrvoSupportGrowDrag::finishStep(bool push)
{
    if (!m_step)
        return;
    // Taken out of the member first, so the drag has no open step any more while its commands run.
    std::unique_ptr<QUndoCommand> step = std::move(m_step);
    if (!push) {
        // The step's own hold and release run inside the hold from openStep; the outer one is then
        // released with false, so taking the drag back is not announced. The step and its commands
        // are deleted on return.
        step->undo();
        m_manager.moveGrownTouchesToFront(false);
        m_manager.releaseSupportNotices(false);
        return;
    }
    // A step without commands is dropped, which avoids an undo entry that does nothing. Otherwise
    // release gives the ownership away with the push.
    if (step->childCount() > 0)
        m_manager.pushCommand(step.release());
    m_manager.moveGrownTouchesToFront(true);
    m_manager.releaseSupportNotices(true);
}

void OrvoSupportGrowDrag::commitSupportStoreKept()
{
    const spSupportInstanceList parts = m_fromSupport;
    const spOrvoSupportPoint body = parts && !parts->isEmpty() ? growRecordOf(parts->first().data()) : spOrvoSupportPoint();
    if (!body)
        return;
    // A branch that already stands somewhere keeps that place.
    if (m_attach)
        return;
    const spOrvoSupportInstance sourcePart = growPartOf(m_source);
    commitAttach(body, sourcePart ? sourcePart->modelInstance() : nullptr);
}

// A column grown from the tray is committed wherever the button comes up.
void OrvoSupportGrowDrag::commitTrayStore()
{
    commit(new CustomDragDettachModelCommand(&m_manager, m_fromTray, m_step.get()));
    finishStep(true);
}

void OrvoSupportGrowDrag::releaseOverModel(OrvoModelInstance* model)
{
    const bool little = OrvoSupportParam::instance()->littleSupport();
    switch (store()) {
    case Store::Model:
        // placeholder
        if (model != modelKey())
            return;
        commitModelStore();
        finishStep(true);
        break;
    case Store::Tray:
        commitTrayStore();
        break;
    case Store::Support:
        if (little) {
            const spOrvoSupportInstance sourcePart = growPartOf(m_source);
            if (sourcePart && !sourcePart->modelInstance() && model)
                adoptTarget(sourcePart.data(), model);
            commitLittleSupport();
        } else {
            commitSupportStoreKept();
        }
        finishStep(true);
        break;
    case Store::None:
        finishStep(false);
        break;
    }
    closeStore();
}

// The little support's model is settled here, while the source and the
// target are known: the parts carry it, so a later redo needs neither.
void OrvoSupportGrowDrag::commitLittleSupport()
{
    OrvoModelInstance* model = nullptr;
    for (const spOrvoSupportInstance& part : *m_fromSupport)
        if (part->modelInstance()) {
            model = part->modelInstance();
            break;
        }
    if (model) {
        const spOrvoSupportInstance sourcePart = growPartOf(m_source);
        if (sourcePart && sourcePart->modelInstance())
            model = sourcePart->modelInstance();
        const spOrvoSupportInstance targetPart = m_target.toStrongRef();
        if (targetPart && targetPart->modelInstance())
            model = targetPart->modelInstance();
    }
    for (const spOrvoSupportInstance& part : *m_fromSupport)
        part->setModelInstance(model);
    commit(new CustomDragLittleSupportCommand(&m_manager, m_fromSupport, m_step.get()));
}

void OrvoSupportGrowDrag::releaseElsewhere(bool onTray)
{
    const bool little = OrvoSupportParam::instance()->littleSupport();
    switch (store()) {
    case Store::Tray:
        commitTrayStore();
        break;
    case Store::Model:
    case Store::Support:
        if (!little && onTray) {
            if (store() == Store::Model)
                commitModelStore();
            else
                commitSupportStoreKept();
            finishStep(true);
            break;
        }
        discardDrag(!little);
        break;
    case Store::None:
        finishStep(false);
        break;
    }
    closeStore();
}

void OrvoSupportGrowDrag::discardDrag(bool notify)
{
    const spSupportInstanceList parts = provisionalList();
    finishStep(false);
    discardList(parts);
    if (notify)
        m_manager.notifySupportChanged();
}

void OrvoSupportGrowDrag::releaseOnSupport()
{
    const bool little = OrvoSupportParam::instance()->littleSupport();
    const spOrvoSupportInstance target = m_target.toStrongRef();
    const spOrvoSupportPoint aimed = growRecordOf(target.data());
    switch (store()) {
    case Store::Tray:
        commitTrayStore();
        break;
    case Store::Support:
        if (!aimed) {
            discardDrag(true);
            break;
        }
        connectSupportStore(target, aimed, little);
        finishStep(true);
        break;
    case Store::Model:
        if (!aimed) {
            discardDrag(true);
            break;
        }
        if (little) {
            if (!target->modelInstance())
                adoptTarget(target.data(), modelKey());
            commitModelStore();
            finishStep(true);
            break;
        }
        if (endsOffTargetAxis(aimed)) {
            discardDrag(false);
            break;
        }
        commitModelStore();
        finishStep(true);
        break;
    case Store::None:
        finishStep(false);
        break;
    }
    closeStore();
}

bool OrvoSupportGrowDrag::endsOffTargetAxis(const spOrvoSupportPoint& aimed) const
{
    spOrvoSupportPoint root;
    for (const spOrvoSupportInstance& part : *provisionalList()) {
        const spOrvoSupportPoint r = growRecordOf(part.data());
        if (r && !r->successor.toStrongRef()) {
            root = r;
            break;
        }
    }
    if (!root || root == aimed || root->type != OrvoSupportPoint::Body)
        return false;
    const QVector3D u = normalized(root->endPoint - aimed->startPoint);
    const QVector3D v = normalized(aimed->direction);
    return (u - v).length() > 1e-4f;
}

// A source without a model joins the target's model as one step of the
// drag, so that no part names a model whose lists do not hold it.
void OrvoSupportGrowDrag::connectSupportStore(const spOrvoSupportInstance& target, const spOrvoSupportPoint& aimed,
                                              bool little)
{
    const spOrvoSupportInstance sourcePart = growPartOf(m_source);
    if (sourcePart && !sourcePart->modelInstance() && target->modelInstance())
        adoptTarget(sourcePart.data(), target->modelInstance());
    if (little) {
        commitLittleSupport();
        return;
    }
    const spOrvoSupportPoint brace = growRecordOf(m_fromSupport->isEmpty() ? nullptr : m_fromSupport->first().data());
    if (!brace)
        return;
    brace->type = OrvoSupportPoint::Brace;
    auto record = QSharedPointer<DragConnectionRecord>::create();
    record->brace = brace;
    record->source = m_source;
    record->sourceModel = sourcePart ? sourcePart->modelInstance() : nullptr;
    record->target = aimed;
    record->targetModel = target->modelInstance();
    commit(new CustomDragConnectionCommand(&m_manager, record, m_step.get()));
}

void OrvoSupportGrowDrag::cancel()
{
    m_manager.m_growing = false;
    discardDrag(false);
    closeStore();
}
