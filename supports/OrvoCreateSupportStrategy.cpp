#include "supports/OrvoCreateSupportStrategy.h"

#include "scene/OrvoModelInstance.h"
#include "supports/OrvoCollectHangLineVisitor.h"
#include "supports/OrvoCreateSupports.h"
#include "supports/OrvoIntersectFaceVisitor.h"
#include "supports/OrvoProbeScope.h"
#include "supports/OrvoTransformToWorldPointVisitor.h"
#include "supports/detail/OrvoCandidateSelection.h"
#include "supports/detail/OrvoSupportsLog.h"

#include <QOpenGLContext>

#include <cfloat>
#include <cmath>

namespace {

constexpr float kProbeViewRadii = 1.8f;
constexpr float kThinTouchRadii = 2.1f;
constexpr float kMinHeadTouchRadii = 1.99f;

bool positive(float v)
{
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
    upper->successor = lower;
    lower->predecessors = {upper};
}

}  // namespace

OrvoCreateSupportStrategy::OrvoCreateSupportStrategy(const OrvoSupportParam::Snapshot& parameters)
    : m_param(parameters)
    , m_min(FLT_MAX, FLT_MAX, FLT_MAX)
    , m_max(-FLT_MAX, -FLT_MAX, -FLT_MAX)
    , m_supportGroup(spOrvoGroup::create())
    , m_supportInstances(spSupportInstanceList::create())
{
    m_collector.setParameters(parameters.spacing, parameters.overhangCosine, parameters.internalSupport);
}

OrvoCreateSupportStrategy::~OrvoCreateSupportStrategy() = default;

bool OrvoCreateSupportStrategy::usableParameters(const OrvoSupportParam::Snapshot& p)
{
    return positive(p.spacing) && positive(p.touchRadius) && positive(p.bodyRadius) && positive(p.headLength);
}

void OrvoCreateSupportStrategy::requireParameters() const
{
    if (!usableParameters(m_param))
        throw OrvoCreateSupports::BadParameters;
}

void OrvoCreateSupportStrategy::throwIfCancelled() const
{
    if (m_cancel.load())
        throw OrvoCreateSupports::Cancelled;
}

void OrvoCreateSupportStrategy::setCancel(int cancel)
{
    m_cancel.store(cancel);
    m_collector.setCancel(cancel != 0);
}

void OrvoCreateSupportStrategy::setModelInstance(OrvoModelInstance* instance)
{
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
    m_model->accept(visitor);
    m_worldPoints = visitor.worldPoints();
}

void OrvoCreateSupportStrategy::collectHangLinePoints()
{
    requireParameters();
    if (!m_model)
        return;
    OrvoCollectHangLineVisitor visitor(m_worldPoints);
    visitor.setSpacing(m_param.spacing);
    m_model->accept(visitor);
    m_hangPoints = visitor.hangPoints();
}

void OrvoCreateSupportStrategy::clusterHangLinePoints()
{
    requireParameters();
    detail::clusterHangPoints(m_hangPoints, m_param.bodyRadius, m_candidates);
}

bool OrvoCreateSupportStrategy::startGlStep(OrvoProbeScope& scope) const
{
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
        if (m_cancel.load()) {
            qCDebug(lcSupports) << "---generateFacePoints throw";
            throw OrvoCreateSupports::Cancelled;
        }
    };
    cancelled();
    if (m_collector.failed())
        throw OrvoCreateSupports::ProbesUnavailable;
    OrvoFacePointList facePoints = m_collector.facePoints();
    cancelled();
    const float radius = std::min(m_param.spacing, kThinTouchRadii * m_param.touchRadius);
    const float height = m_param.touchRadius + m_param.liftHeight;
    detail::thinFacePoints(facePoints, m_candidates, radius, height, [this] { throwIfCancelled(); });
    m_candidates.append(facePoints);
}

void OrvoCreateSupportStrategy::placeSupports()
{
    OrvoProbeScope scope;
    if (!startGlStep(scope))
        return;
    for (const spOrvoFacePoint& point : std::as_const(m_candidates)) {
        throwIfCancelled();
        placeOne(point);
    }
}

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
        if (probe.startsInside())
            return;
        if (probe.hitFound()) {
            probePoint = probe.hitPoint();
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

    if (c.z() < t)
        return;
    if (b > e.z()) {
        // Too close to the tray for a column: the head stands on the tray.
        head->direction = QVector3D(0.0f, 0.0f, 1.0f);
        head->endPoint = QVector3D(c.x(), c.y(), 0.0f);
        head->length = c.z();
        head->successor.clear();
        m_records << touch << head;
    } else {
        m_records << touch << head << joint << body;
    }
    throwIfCancelled();
}

// The steps below belong to the tree, column-end and building stages.
void OrvoCreateSupportStrategy::buildSupportInstances(OrvoGeneralSupportFactory1*, bool) {}
void OrvoCreateSupportStrategy::buildTreeBranches() {}
void OrvoCreateSupportStrategy::resolveModelCollisions() {}
void OrvoCreateSupportStrategy::connectSupports() {}
