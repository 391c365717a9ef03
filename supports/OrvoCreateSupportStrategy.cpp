/*
 * Turns contact points on a model into linked records of support parts and finally into scene
 * instances. Candidates come from hang points and sampled face points; an accepted one becomes a
 * chain from touch point through head and joint to a column. The steps share m_candidates and
 * m_records and build on one another: columns are merged into trees before the lowest column of a
 * chain gets its end, and braces join only columns that already stand on feet. The probing steps
 * need a current OpenGL context. Cancelling or a failed probe leaves a step by exception, with the
 * records made so far kept.
 */
#include "supports/OrvoCreateSupportStrategy.h"

#include "scene/OrvoModelInstance.h"
#include "scene/OrvoGeneralSupportFactory1.h"
#include "supports/OrvoCollectHangLineVisitor.h"
#include "supports/OrvoConflictVisitor.h"
#include "supports/OrvoCreateSupports.h"
#include "supports/OrvoIntersectFaceVisitor.h"
#include "supports/OrvoProbeScope.h"
#include "supports/OrvoTransformToWorldPointVisitor.h"
#include "supports/detail/OrvoCandidateSelection.h"
#include "supports/detail/OrvoColumnGeometry.h"
#include "supports/detail/OrvoSupportsLog.h"

#include <QOpenGLContext>
#include <QVector2D>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr float kProbeViewRadii = 1.8f;
constexpr float kThinTouchRadii = 2.1f;
constexpr float kMinHeadTouchRadii = 1.99f;
// Paths are probed in a square 2.4 body radii wide.
constexpr float kPathWidthRadii = 2.4f;
constexpr float kPartnerSpacings = 2.3f;
constexpr float kMinTreeTop = 5.0f;
constexpr float kBranchOvershootRadii = 0.3f;
// Column ends stop this far above the base and feet start this far above
// the column's end, so the parts overlap.
constexpr float kAboveBase = 0.001f;
constexpr float kMinBracedLength = 6.0f;
// Feet of this base type take the head shape and add no point to the common base, so a base of
// this type is not built.
constexpr int kPointBase = 1;

bool finiteRecordPoint(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Records read from a project may hold anything; a part is built only from
// finite values.
bool finiteRecord(const OrvoSupportPoint& r)
{
    // Covers the fields handed to the factory calls; direction and length are not checked.
    return finiteRecordPoint(r.startPoint) && finiteRecordPoint(r.endPoint) && std::isfinite(r.startRadius) &&
           std::isfinite(r.endRadius);
}

bool bracedBodiesAlive(const OrvoSupportPoint& brace)
{
    return brace.bracedBodies.size() == 2 && !brace.bracedBodies[0].isNull() && !brace.bracedBodies[1].isNull();
}

// A touch point record at one end of a model-to-model strut.
spOrvoSupportPoint strutEnd(int type, const QVector3D& at, float radius)
{
    auto r = spOrvoSupportPoint::create();
    r->type = type;
    r->startPoint = r->endPoint = at;
    r->startRadius = r->endRadius = radius;
    return r;
}

bool positive(float v)
{
    // NaN fails the comparison and infinity the second test, so both count as not positive.
    return v > 0.0f && std::isfinite(v);
}

spOrvoSupportPoint record(int type, int shape)
{
    auto r = spOrvoSupportPoint::create();
    r->type = type;
    r->shape = shape;
    return r;
}

void link(const spOrvoSupportPoint& upper, const spOrvoSupportPoint& lower)
{
    // successor leads down towards the tray. It is a weak link, so the lower record lives only as
    // long as something else, such as m_records, holds it. The predecessor list is replaced, not
    // extended; a trunk with two branches sets its own.
    upper->successor = lower;
    lower->predecessors = {upper};
}

}  // namespace

// The bounds start inverted, minimum above maximum, until setModelInstance fills them.
OrvoCreateSupportStrategy::OrvoCreateSupportStrategy(const OrvoSupportParam::Snapshot& parameters)
    : m_param(parameters)
    , m_min(FLT_MAX, FLT_MAX, FLT_MAX)
    , m_max(-FLT_MAX, -FLT_MAX, -FLT_MAX)
    , m_supportGroup(spOrvoGroup::create())
    , m_supportInstances(spSupportInstanceList::create())
{
    m_collector.setParameters(parameters.spacing, parameters.overhangCosine, parameters.internalSupport);
    m_collector.setCancelFlag(m_cancel);
}

OrvoCreateSupportStrategy::~OrvoCreateSupportStrategy() = default;

bool OrvoCreateSupportStrategy::usableParameters(const OrvoSupportParam::Snapshot& p)
{
    // Only the four sizes that must be above zero are tested; lift height, base thickness and tilt
    // angle pass unchecked.
    return positive(p.spacing) && positive(p.touchRadius) && positive(p.bodyRadius) && positive(p.headLength);
}

void OrvoCreateSupportStrategy::requireParameters() const
{
    if (!usableParameters(m_param))
        throw OrvoCreateSupports::BadParameters;
}

void OrvoCreateSupportStrategy::throwIfCancelled() const
{
    if (m_cancel->load())
        throw OrvoCreateSupports::Cancelled;
}

std::function<void()> OrvoCreateSupportStrategy::cancelPoll() const
{
    // The poll captures the flag, not the strategy, so it keeps watching the flag it was made with
    // even if setCancelFlag replaces it later.
    return [flag = m_cancel] {
        if (flag->load())
            throw OrvoCreateSupports::Cancelled;
    };
}

void OrvoCreateSupportStrategy::setCancel(int cancel)
{
    // Any nonzero value cancels; 0 lets the steps run again.
    m_cancel->store(cancel);
}

void OrvoCreateSupportStrategy::setCancelFlag(const OrvoCancelFlag& flag)
{
    // A null flag is replaced by a fresh one because the steps read m_cancel without a null check.
    // The collector must be given the same flag, or it would go on watching the old one.
    m_cancel = flag ? flag : makeCancelFlag();
    m_collector.setCancelFlag(m_cancel);
}

void OrvoCreateSupportStrategy::setModelInstance(OrvoModelInstance* instance)
{
    // A null instance turns the later steps into no-ops but leaves the previous bounds in place.
    m_model = instance;
    if (!instance)
        return;
    const OrvoBoundingBox box = instance->computeBound(QMatrix4x4());
    m_min = box.minimum();
    m_max = box.maximum();
}

void OrvoCreateSupportStrategy::collectWorldPoints()
{
    requireParameters();
    if (!m_model)
        return;
    OrvoTransformToWorldPointVisitor visitor;
    visitor.setCancelFlag(m_cancel);
    m_model->accept(visitor);
    throwIfCancelled();
    m_worldPoints = visitor.worldPoints();
}

void OrvoCreateSupportStrategy::collectHangLinePoints()
{
    requireParameters();
    if (!m_model)
        return;
    // Needs the points from collectWorldPoints: with an empty list the visitor has no valid vertex
    // to work on.
    OrvoCollectHangLineVisitor visitor(m_worldPoints);
    visitor.setSpacing(m_param.spacing);
    visitor.setCancelFlag(m_cancel);
    m_model->accept(visitor);
    // A cancelled visitor holds partial points, so the throw must come before they replace
    // m_hangPoints.
    throwIfCancelled();
    m_hangPoints = visitor.hangPoints();
}

void OrvoCreateSupportStrategy::clusterHangLinePoints()
{
    requireParameters();
    // Run this before generateFacePoints, which passes m_candidates to its thinning and then
    // appends to it.
    detail::clusterHangPoints(m_hangPoints, m_param.bodyRadius, m_candidates);
}

bool OrvoCreateSupportStrategy::startGlStep(OrvoProbeScope& scope) const
{
    // The order of the checks matters: bad parameters throw even without a model, while a missing
    // model returns false and is no error even when there is no context. Only a step with
    // something to draw throws ProbesUnavailable.
    requireParameters();
    if (!m_model)
        return false;
    if (!QOpenGLContext::currentContext() || !scope.isReady())
        throw OrvoCreateSupports::ProbesUnavailable;
    return true;
}

void OrvoCreateSupportStrategy::generateFacePoints()
{
    OrvoProbeScope scope;
    if (!startGlStep(scope))
        return;
    m_model->accept(m_collector);
    const auto cancelled = [this] {
        if (m_cancel->load()) {
            qCDebug(lcSupports) << "---generateFacePoints throw";
            throw OrvoCreateSupports::Cancelled;
        }
    };
    // Cancel is tested before failure, so a collection that was cancelled is reported as such and
    // not as unavailable probes.
    cancelled();
    if (m_collector.failed())
        throw OrvoCreateSupports::ProbesUnavailable;
    OrvoFacePointList facePoints = m_collector.facePoints();
    cancelled();
    // The thinning radius is the smaller of the spacing and 2.1 touch radii: spacing 3 and touch
    // radius 0.4 give 0.84, while spacing 0.5 gives 0.5.
    const float radius = std::min(m_param.spacing, kThinTouchRadii * m_param.touchRadius);
    const float height = m_param.touchRadius + m_param.liftHeight;
    detail::thinFacePoints(facePoints, m_candidates, radius, height, [this] { throwIfCancelled(); });
    // Appended after the thinning, so the hang points stay in front and are placed first.
    m_candidates.append(facePoints);
}

void OrvoCreateSupportStrategy::placeSupports()
{
    // The first probe builds the model's probe buffer, a long job on a large
    // mesh; the poll lets a Cancel through while it does.
    OrvoProbeScope scope;
    scope.setPoll(cancelPoll());
    if (!startGlStep(scope))
        return;
    for (const spOrvoFacePoint& point : std::as_const(m_candidates)) {
        throwIfCancelled();
        placeOne(point);
    }
}

// Builds the touch, head, joint and column for one candidate. The head runs from the contact c
// along the face normal to e, and the column starts at e. The records are stored only at the end,
// so an early return drops the candidate without a trace.
void OrvoCreateSupportStrategy::placeOne(const spOrvoFacePoint& point)
{
    const float t = m_param.touchRadius;
    const float length = m_param.headLength;
    const float b = m_param.bodyRadius;
    const int shape = m_param.headShape;
    const QVector3D n = point->normal.normalized();
    const QVector3D c = point->position;

    bool blocked = false;
    QVector3D probePoint(c.x(), c.y(), 0.0f);
    if (!(c.z() < m_min.z())) {
        OrvoIntersectFaceVisitor probe;
        probe.setViewSize(kProbeViewRadii * b);
        probe.setProbeDiameter(2.0f * t);
        probe.stopEarly = false;
        probe.setRay(c, n, length);
        m_model->accept(probe);
        if (probe.failed())
            throw OrvoCreateSupports::ProbesUnavailable;
        // A contact whose probe starts inside the model gets no support.
        if (probe.startsInside())
            return;
        if (probe.hitFound()) {
            probePoint = probe.hitPoint();
            // A hit level with or below the contact means the model lies in the head's way. A hit
            // above the contact does not block.
            blocked = !(probePoint.z() > c.z());
        }
    }
    if (probePoint.z() < 0.0f) {
        probePoint.setZ(0.0f);
        if ((probePoint - c).length() < 2.0f * t)
            return;
    }
    if (blocked)
        return;
    // d points back from the head into the model, so d.z above zero means the face looks downward.
    // A zero normal gives d.z = 0 and is dropped by the same test. The head must also be longer
    // than 1.99 touch radii: with radius 0.4, longer than 0.796.
    const QVector3D d = (-n).normalized();
    const QVector3D e = c + n * length;
    if (!(d.z() > 0.0f) || !((c - e).length() > kMinHeadTouchRadii * t))
        return;

    const spOrvoSupportPoint touch = record(OrvoSupportPoint::TopTouch, shape);
    touch->startPoint = c;
    touch->direction = d;
    touch->startRadius = t;
    touch->length = t;
    const spOrvoSupportPoint head = record(OrvoSupportPoint::TopHead, shape);
    head->startPoint = c;
    head->endPoint = e;
    head->direction = d;
    head->startRadius = t * m_param.headRatio;
    head->endRadius = b;
    head->length = (c - e).length();
    const spOrvoSupportPoint joint = record(OrvoSupportPoint::TopJoint, shape);
    joint->startPoint = e;
    joint->startRadius = b;
    joint->length = b;
    const spOrvoSupportPoint body = record(OrvoSupportPoint::Body, shape);
    body->startPoint = e;
    body->startRadius = b;
    body->endRadius = b;
    link(touch, head);
    link(head, joint);
    link(joint, body);

    // A contact less than one touch radius above the tray gets no support, though its records have
    // been built by now.
    if (c.z() < t)
        return;
    // With the contact at z 3, a head ending at z 0.2 and body radius 0.5, the head is turned
    // upright and runs from z 3 to 0 with length 3.
    if (b > e.z()) {
        // Too close to the tray for a column: the head stands on the tray.
        head->direction = QVector3D(0.0f, 0.0f, 1.0f);
        head->endPoint = QVector3D(c.x(), c.y(), 0.0f);
        head->length = c.z();
        // Cuts the joint and column off the chain; neither is stored, so both go away with this
        // call.
        head->successor.clear();
        m_records << touch << head;
    } else {
        m_records << touch << head << joint << body;
    }
    throwIfCancelled();
}

bool OrvoCreateSupportStrategy::isPathFree(const QVector3D& from, const QVector3D& to, float width) const
{
    OrvoConflictVisitor probe;
    probe.setCull(false);
    probe.setViewSize(width);
    probe.setProjectionMode(OrvoConflictVisitor::Orthographic);
    probe.setRay(from, to - from, (to - from).length(), 0.001f);
    m_model->accept(probe);
    if (probe.failed())
        throw OrvoCreateSupports::ProbesUnavailable;
    return probe.conflict;
}

bool OrvoCreateSupportStrategy::branchesFree(const OrvoSupportPoint& a, const OrvoSupportPoint& b) const
{
    return !isPathFree(a.startPoint, a.endPoint, kPathWidthRadii * a.startRadius) &&
           !isPathFree(b.startPoint, b.endPoint, kPathWidthRadii * b.startRadius);
}

// Pairs tall columns with their nearest unpaired neighbour. visited is the pairing mark: a column
// is marked even when it finds no partner, and a pair whose merge is refused is not tried with
// others. resolveModelCollisions clears the marks.
void OrvoCreateSupportStrategy::buildTreeBranches()
{
    requireParameters();
    if (!m_model)
        return;
    OrvoProbeScope scope;
    scope.setPoll(cancelPoll());
    const float reach = kPartnerSpacings * m_param.spacing;
    // The size is read again on each pass, so trunks appended by mergePair are tested too.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        // Held by value because mergePair appends to m_records, which may move its elements.
        const spOrvoSupportPoint a = m_records[i];
        if (a->type != OrvoSupportPoint::Body || a->visited || !(a->startPoint.z() >= kMinTreeTop) ||
            !detail::mergeableBody(*a))
            continue;
        a->visited = true;
        spOrvoSupportPoint partner;
        // Starting at the reach makes it the limit: with spacing 3 a partner must be nearer than
        // 6.9. The partner has no minimum height of its own, unlike the first column.
        float nearest = reach;
        for (qsizetype j = i + 1; j < m_records.size(); ++j) {
            const spOrvoSupportPoint& b = m_records[j];
            if (b->type != OrvoSupportPoint::Body || b->visited || !detail::mergeableBody(*b))
                continue;
            const float d = (b->startPoint - a->startPoint).length();
            if (d < nearest) {
                nearest = d;
                partner = b;
            }
        }
        if (!partner)
            continue;
        partner->visited = true;
        mergePair(a, partner);
    }
}

// The two branches lean towards their meeting point and go on as one trunk,
// unless the meeting point is too low, the starts coincide or a branch would
// run through the model.
void OrvoCreateSupportStrategy::mergePair(const spOrvoSupportPoint& a, const spOrvoSupportPoint& b)
{
    QVector3D m;
    // Nothing has been changed yet, so both columns stay upright when this returns.
    if (!detail::treeMeetingPoint(a->startPoint, b->startPoint, m) || m.z() < 3.0f * m_param.baseThickness)
        return;
    for (const spOrvoSupportPoint& branch : {a, b}) {
        const QVector3D d = (m - branch->startPoint).normalized();
        branch->direction = d;
        // The branch runs 0.3 of its radius past the meeting point so that it overlaps the trunk,
        // 0.15 for radius 0.5. Its length is measured to the meeting point only.
        branch->endPoint = m + d * kBranchOvershootRadii * branch->startRadius;
        branch->length = (m - branch->startPoint).length();
    }
    // On return the branches keep their leaning ends but have no successor, so finishColumn treats
    // them as separate columns and sets end, direction and length anew.
    if (!branchesFree(*a, *b))
        return;
    const spOrvoSupportPoint trunk = record(OrvoSupportPoint::Body, m_param.headShape);
    trunk->startPoint = m;
    // A provisional end on the tray; the trunk has no successor, so finishColumn moves it later.
    trunk->endPoint = QVector3D(m.x(), m.y(), 0.0f);
    trunk->startRadius = trunk->endRadius = m_param.bodyRadius;
    trunk->length = m.z();
    trunk->predecessors = {a, b};
    // With a successor set, the branches are passed over by resolveModelCollisions, and only the
    // trunk is finished.
    a->successor = trunk;
    b->successor = trunk;
    m_records.append(trunk);
    throwIfCancelled();
}

bool OrvoCreateSupportStrategy::tiltedFootPoint(const QVector3D& start, QVector3D& out, float angle) const
{
    // The lean is worked out from the middle of the model's bounds: x from -10 to 30 gives centre
    // x 10.
    const QVector2D centre((m_min.x() + m_max.x()) / 2.0f, (m_min.y() + m_max.y()) / 2.0f);
    return detail::tiltedFootPoint(start, centre, angle, out);
}

// Queues a column and everything above it, tops first; for a trunk that means both branches with
// their heads and touch points. m_records is left alone because resolveModelCollisions is still
// walking it by index, and taking records out would shift the ones not yet seen.
void OrvoCreateSupportStrategy::removeSupport(const spOrvoSupportPoint& body)
{
    for (const spOrvoSupportPoint& up : std::as_const(body->predecessors)) {
        if (up)
            removeSupport(up);
    }
    m_removalQueue.append(body);
}

void OrvoCreateSupportStrategy::takeOutQueued()
{
    for (const spOrvoSupportPoint& r : std::as_const(m_removalQueue))
        m_records.removeOne(r);
    m_removalQueue.clear();
}

void OrvoCreateSupportStrategy::resolveModelCollisions()
{
    requireParameters();
    // A run ended by an exception can leave records queued, so they are taken out before the new
    // walk.
    takeOutQueued();
    if (!m_model)
        return;
    OrvoProbeScope scope;
    scope.setPoll(cancelPoll());
    // Walks by index because finishing a column appends its foot or bottom parts to m_records. The
    // walk reaches those as well, but none is a Body, so only their mark is cleared.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        const spOrvoSupportPoint r = m_records[i];
        r->visited = false;
        if (r->type == OrvoSupportPoint::Body && !r->successor)
            finishColumn(r);
        throwIfCancelled();
    }
    takeOutQueued();
}

// Gives the lowest column of a chain its end by probing from its start down to the tray. The
// outcome is a foot on the tray, a bottom head on the model, or removal of the whole chain.
void OrvoCreateSupportStrategy::finishColumn(const spOrvoSupportPoint& body)
{
    const QVector3D s = body->startPoint;
    // With base thickness 1 the column ends at z 1.001.
    body->endPoint = QVector3D(s.x(), s.y(), m_param.baseThickness + kAboveBase);
    body->direction = (body->endPoint - s).normalized();
    body->length = (body->endPoint - s).length();

    OrvoIntersectFaceVisitor probe;
    probe.setViewSize(kPathWidthRadii * body->startRadius);
    probe.setProbeDiameter(0.0f);
    probe.stopEarly = false;
    probe.setRay(s, body->direction, s.z());
    m_model->accept(probe);
    if (probe.failed())
        throw OrvoCreateSupports::ProbesUnavailable;
    if (probe.startsInside()) {
        removeSupport(body);
        return;
    }
    const QVector3D hit = probe.hitFound() ? probe.hitPoint() : QVector3D(s.x(), s.y(), 0.0f);
    // Take a start at z 20, head length 3 and touch radius 0.4. No hit, or one at z 0.3, gives a
    // foot on the tray. A hit at z 18 is above 17, leaves no room for a bottom head and removes
    // the chain. A hit at z 10 carries the column if internal support is on, and removes the chain
    // otherwise.
    if (!probe.hitFound() || hit.z() > s.z() || !(hit.z() > m_param.touchRadius))
        standOnTray(body);
    else if (!m_param.internalSupport || hit.z() > s.z() - m_param.headLength)
        removeSupport(body);
    else
        standOnModel(body, hit);
}

// Leans the column outward unless the leaning column would cut the model
// (its straight ray passed) or never reaches the tray, then gives it a foot.
void OrvoCreateSupportStrategy::standOnTray(const spOrvoSupportPoint& body)
{
    const QVector3D s = body->startPoint;
    const QVector3D straight = body->endPoint;
    QVector3D tray;
    if (m_param.tiltAngle != 0.0f && tiltedFootPoint(s, tray, m_param.tiltAngle)) {
        const QVector3D leaning(tray.x(), tray.y(), m_param.baseThickness + kAboveBase);
        // A false result means the leaning path is clear; otherwise the straight end set by
        // finishColumn stays.
        if (!isPathFree(s, leaning, kPathWidthRadii * body->startRadius))
            body->endPoint = leaning;
    }
    if (body->endPoint != straight) {
        body->direction = (body->endPoint - s).normalized();
        body->length = (body->endPoint - s).length();
    }
    const spOrvoSupportPoint foot = record(OrvoSupportPoint::Foot, 0);
    // For base thickness 1 the column ends at z 1.001 and the foot spans z 1.002 to 0.
    foot->startPoint = body->endPoint + QVector3D(0.0f, 0.0f, kAboveBase);
    foot->endPoint = QVector3D(body->endPoint.x(), body->endPoint.y(), 0.0f);
    foot->startRadius = foot->endRadius = m_param.bodyRadius;
    foot->direction = (foot->endPoint - foot->startPoint).normalized();
    foot->length = (foot->endPoint - foot->startPoint).length();
    foot->baseType = m_param.baseType;
    foot->shape = m_param.baseType == kPointBase ? m_param.headShape : 0;
    link(body, foot);
    m_records.append(foot);
}

// The column ends on a lower part of the model: a joint, a vertical head
// and a touch point under it.
void OrvoCreateSupportStrategy::standOnModel(const spOrvoSupportPoint& body, const QVector3D& p)
{
    const int shape = m_param.headShape;
    const float length = m_param.headLength;
    // With the hit at z 10 and head length 3 the column now ends at z 13. finishColumn has made
    // sure that this is not above the column's start.
    const QVector3D e = p + QVector3D(0.0f, 0.0f, length);
    const spOrvoSupportPoint touch = record(OrvoSupportPoint::BottomTouch, shape);
    touch->startPoint = p;
    touch->startRadius = m_param.touchRadius;
    const spOrvoSupportPoint head = record(OrvoSupportPoint::BottomHead, shape);
    head->startPoint = p;
    head->endPoint = e;
    head->direction = QVector3D(0.0f, 0.0f, -1.0f);
    head->startRadius = m_param.touchRadius * m_param.headRatio;
    head->endRadius = m_param.bodyRadius;
    head->length = length;
    const spOrvoSupportPoint joint = record(OrvoSupportPoint::BottomJoint, shape);
    joint->startPoint = e;
    joint->startRadius = m_param.bodyRadius;
    body->endPoint = e;
    body->length = (e - body->startPoint).length();
    body->direction = (e - body->startPoint).normalized();
    // The column's successor is a joint, not a foot, so connectSupports does not brace it.
    link(body, joint);
    link(joint, head);
    link(head, touch);
    m_records << head << touch << joint;
}

// Braces neighbouring columns that stand on feet. It must follow resolveModelCollisions, which
// creates the feet and the final column lengths it selects by.
void OrvoCreateSupportStrategy::connectSupports()
{
    requireParameters();
    if (!m_model)
        return;
    OrvoProbeScope scope;
    scope.setPoll(cancelPoll());
    QList<detail::OrvoBraceSite> sites;
    for (const spOrvoSupportPoint& r : std::as_const(m_records)) {
        const spOrvoSupportPoint next = r->successor.toStrongRef();
        if (r->type == OrvoSupportPoint::Body && next && next->type == OrvoSupportPoint::Foot &&
            r->length >= kMinBracedLength)
            sites.append(detail::OrvoBraceSite{r->startPoint.x(), r->startPoint.y(), r});
        throwIfCancelled();
    }
    if (sites.isEmpty())
        return;
    Delaunay2D<detail::OrvoBraceSite> triangulation = delaunay2D(sites);
    // The limits handed over scale with the parts: body radius 0.5 and spacing 3 give 1 and 9.
    detail::filterEdges(triangulation, 2.0f * m_param.bodyRadius, 3.0f * m_param.spacing);
    for (const DelaunayEdge<detail::OrvoBraceSite>& edge : std::as_const(triangulation.edges)) {
        const spOrvoSupportPoint a = edge.v.body;
        const spOrvoSupportPoint b = edge.w.body;
        if (!a || !b)
            continue;
        const float u = QVector2D(a->startPoint - b->startPoint).length();
        // u is the horizontal distance between the column starts. Directions point down, so
        // subtracting them climbs: for upright columns 4 apart ending at z 1, the brace runs from
        // z 2 to z 6, a rise equal to the distance.
        addBraces(a->endPoint - a->direction, b->endPoint - (1.0f + u) * b->direction, a, b, u);
    }
    throwIfCancelled();
}

// Braces zigzag up between two columns; one that would cut the model moves
// up and swaps sides until it fits or comes within a unit of a column's top.
void OrvoCreateSupportStrategy::addBraces(QVector3D p, QVector3D q, spOrvoSupportPoint a, spOrvoSupportPoint b,
                                          float u)
{
    for (;;) {
        for (;;) {
            // p lies on a and q on b, and both must stay at least a unit below their column's
            // start. Each round climbs, so this test is what ends both loops.
            if (a->startPoint.z() < p.z() + 1.0f || q.z() + 1.0f > b->startPoint.z())
                return;
            throwIfCancelled();
            if (!isPathFree(p, q, kPathWidthRadii * a->startRadius))
                break;
            // Blocked at z 2 to 6 with u = 4, the next try starts one unit above q on b, at z 7,
            // and ends on a at z 12. Both new points must be computed before p or q is
            // overwritten.
            const QVector3D p2 = q - b->direction;
            const QVector3D q2 = p - 2.0f * (1.0f + u) * a->direction;
            p = p2;
            q = q2;
            std::swap(a, b);
        }
        const spOrvoSupportPoint brace = record(OrvoSupportPoint::Brace, m_param.headShape);
        brace->startPoint = p;
        brace->endPoint = q;
        brace->direction = (q - p).normalized();
        brace->startRadius = brace->endRadius = m_param.bodyRadius;
        brace->length = (q - p).length();
        brace->bracedBodies = {a, b};
        // The columns also list the brace, so a change to either side has to keep both in step.
        a->braces.append(brace);
        b->braces.append(brace);
        m_records.append(brace);
        // After a placed brace from z 2 to 6 with u = 4, the next starts on b at z 11 and ends on
        // a at z 15. It leans the other way, which makes the zigzag.
        const QVector3D p2 = q - 5.0f * b->direction;
        const QVector3D q2 = p - (2.0f * u + 5.0f) * a->direction;
        p = p2;
        q = q2;
        // Keeps p on a and q on b for the next round; the pointers are copies, so the caller's
        // stay as they were.
        std::swap(a, b);
    }
}

void OrvoCreateSupportStrategy::buildSupportInstances(OrvoGeneralSupportFactory1* factory, bool fromParameters)
{
    if (!factory)
        return;
    for (const spOrvoSupportPoint& r : QList<spOrvoSupportPoint>(m_records)) {
        createInstancesForPoint(r, factory);
        throwIfCancelled();
    }
    // The base comes last and gathers its points from the feet in m_records.
    buildBase(factory, fromParameters);
}

void OrvoCreateSupportStrategy::addInstance(const spOrvoSupportInstance& instance, const spOrvoSupportPoint& record,
                                            bool front)
{
    instance->setModelInstance(m_model);
    instance->setSupportPoint(record);
    // The index is the position in m_supportInstances, taken before the append. It follows
    // creation order and not the order in the group, where touch points are put in front.
    instance->setIndex(int(m_supportInstances->size()));
    record->instance = instance;
    m_supportInstances->append(instance);
    if (front)
        m_supportGroup->insertChildFront(instance);
    else
        m_supportGroup->addChild(instance);
}

void OrvoCreateSupportStrategy::createInstancesForPoint(const spOrvoSupportPoint& r,
                                                        OrvoGeneralSupportFactory1* factory)
{
    r->visited = true;
    // A record with non-finite values is marked visited but gets no instance.
    if (!finiteRecord(*r))
        return;
    const QVector3D& p0 = r->startPoint;
    const QVector3D& p1 = r->endPoint;
    const float r0 = r->startRadius;
    const float r1 = r->endRadius;
    switch (r->type) {
    case OrvoSupportPoint::TopTouch:
    case OrvoSupportPoint::BottomTouch:
        addInstance(factory->createTouchPoint(p0, r0), r, true);
        break;
    case OrvoSupportPoint::TopHead:
    case OrvoSupportPoint::BottomHead:
        addInstance(factory->createHead(p0, p1, r0, r1), r, false);
        break;
    case OrvoSupportPoint::TopJoint:
    case OrvoSupportPoint::BottomJoint:
        addInstance(factory->createJoint(p0, r0), r, false);
        break;
    case OrvoSupportPoint::Body:
        addInstance(factory->createBody(r->shape, p0, p1, r0), r, false);
        break;
    case OrvoSupportPoint::Foot:
        addInstance(factory->createFoot(r->shape, p0, p1, r0), r, false);
        break;
    case OrvoSupportPoint::Brace:
        // A brace whose columns are not both there any more is left out.
        if (bracedBodiesAlive(*r))
            addInstance(factory->createBrace(r->shape, p0, p1, r0, r1), r, false);
        break;
    case OrvoSupportPoint::Strut: {
        // A strut has no touch records of its own, so two are made here and linked as upper,
        // strut, lower. They are not added to m_records.
        const spOrvoSupportPoint upper = strutEnd(OrvoSupportPoint::TopTouch, p0, r1);
        const spOrvoSupportPoint lower = strutEnd(OrvoSupportPoint::BottomTouch, p1, r1);
        addInstance(factory->createTouchPoint(p0, r0), upper, false);
        addInstance(factory->createBody(r->shape, p0, p1, r0), r, false);
        addInstance(factory->createTouchPoint(p1, r0), lower, false);
        upper->successor = r;
        r->predecessors.append(upper);
        r->successor = lower;
        lower->predecessors.append(r);
        break;
    }
    // Base records end up here; buildBase handles them.
    default:
        break;
    }
}

// Builds one base under all feet, either from the current parameters or from a stored Base record.
// Without a stored record the second way leaves the feet unchanged and builds nothing.
void OrvoCreateSupportStrategy::buildBase(OrvoGeneralSupportFactory1* factory, bool fromParameters)
{
    int baseType = m_param.baseType;
    float radius = m_param.bodyRadius;
    // The same height at which upright columns end, so base and column meet.
    float height = m_param.baseThickness + kAboveBase;
    if (!fromParameters) {
        const auto stored = std::find_if(m_records.cbegin(), m_records.cend(),
                                         [](const spOrvoSupportPoint& r) { return r->type == OrvoSupportPoint::Base; });
        if (stored == m_records.cend())
            return;
        baseType = (*stored)->baseType;
        radius = (*stored)->startRadius;
        height = (*stored)->length;
    }
    QList<QVector3D> points;
    for (const spOrvoSupportPoint& r : std::as_const(m_records)) {
        if (r->type != OrvoSupportPoint::Foot)
            continue;
        r->baseType = baseType;
        if (baseType != kPointBase) {
            r->shape = 0;
            points.append(r->endPoint);
        }
    }
    // No feet, or feet of the point type only, leave the list empty. Stored values may be
    // anything, so radius and height are checked too.
    if (points.isEmpty() || !std::isfinite(radius) || !std::isfinite(height) || !(height > 0.0f))
        return;
    const spOrvoSupportPoint base = record(OrvoSupportPoint::Base, 0);
    base->baseType = baseType;
    base->basePoints = points;
    base->startRadius = radius;
    base->length = height;
    addInstance(factory->createBase(points, m_model ? m_model->getPosition() : QVector3D(), baseType, height, radius),
                base, false);
}
