// Building the part nodes of new supports from their records, braces from a
// new column to its nearest neighbour, and where a leaning column meets the
// tray. Used by the click that adds a support and by the grow drag.
#include "supportedit/OrvoSupportManager.h"

#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoProjectorGeometry.h"
#include "supports/OrvoConflictVisitor.h"
#include "supports/OrvoSupportParam.h"

#include <QQuaternion>
#include <QVector2D>
#include <QVector4D>

#include <cmath>
#include <limits>

namespace {

// Braces are only tried within this many spacings of the new column.
constexpr float kBuildBraceReach = 5.0f;
// The obstacle probe around a brace is this many column radii wide.
constexpr float kBuildBraceProbeRadii = 2.4f;
// Near distance of the probe's perspective view; such a projection needs one above zero.
constexpr float kBuildBraceProbeNear = 0.001f;
// How far down a leaning column is followed to find the tray.
constexpr float kBuildFootReach = 1000.0f;

// Height is left out, so columns of unequal height compare by how far apart they stand: (3, 0, 50)
// and (0, 4, 10) give 5.
float buildHorizontalDistance(const QVector3D& a, const QVector3D& b)
{
    return QVector2D(a.x() - b.x(), a.y() - b.y()).length();
}

// A touch point has no extent, so both ends lie on the same spot. Links and the visited mark are
// left to the caller.
spOrvoSupportPoint buildStrutEnd(int type, const QVector3D& at, float radius)
{
    auto end = spOrvoSupportPoint::create();
    end->type = type;
    end->startPoint = at;
    end->endPoint = at;
    end->startRadius = radius;
    end->endRadius = radius;
    return end;
}

// A record has one successor but may have several predecessors, so one link is overwritten and the
// other appended. Linking the same pair twice would list the upper record twice.
void buildLink(const spOrvoSupportPoint& upper, const spOrvoSupportPoint& lower)
{
    upper->successor = lower;
    lower->predecessors.append(upper);
}

}  // namespace

// ---- part nodes ------------------------------------------------------------

spOrvoSupportInstance OrvoSupportManager::buildPart(OrvoGeneralSupportFactory1& factory,
                                                    const spOrvoSupportPoint& r, SupportInstanceList& made)
{
    const OrvoSupportParam* param = OrvoSupportParam::instance();
    const float t = param->touchRadius();
    // Ties record and part to each other: the chain code finds a part through record->instance,
    // and the brace search finds a record through part->supportPoint(). The record's reference is
    // weak, so the caller's list is what carries the new nodes on.
    const auto keep = [&](const spOrvoSupportInstance& part, const spOrvoSupportPoint& record) {
        record->instance = part;
        part->setSupportPoint(record);
        made.append(part);
        return part;
    };
    // Set before the type is looked at, so a record of an unknown type counts as visited although
    // no part comes of it.
    r->visited = true;
    switch (r->type) {
    case OrvoSupportPoint::TopTouch:
    case OrvoSupportPoint::BottomTouch:
        return keep(factory.createTouchPoint(r->startPoint, t), r);
    case OrvoSupportPoint::TopHead:
        // The tip radius comes from the current parameters here, while a lower head takes the one
        // in its record.
        return keep(factory.createHead(r->startPoint, r->endPoint, param->headRatio() * t, r->endRadius), r);
    case OrvoSupportPoint::BottomHead:
        return keep(factory.createHead(r->startPoint, r->endPoint, r->startRadius, r->endRadius), r);
    case OrvoSupportPoint::TopJoint:
    case OrvoSupportPoint::BottomJoint:
        return keep(factory.createJoint(r->startPoint, r->startRadius), r);
    case OrvoSupportPoint::Body:
        return keep(factory.createBody(r->shape, r->startPoint, r->endPoint, r->startRadius), r);
    case OrvoSupportPoint::Brace:
        return keep(factory.createBrace(r->shape, r->startPoint, r->endPoint, r->startRadius, r->startRadius), r);
    case OrvoSupportPoint::Foot:
        return keep(factory.createFoot(r->shape, r->startPoint, r->endPoint, r->startRadius), r);
    case OrvoSupportPoint::Strut: {
        // A strut is drawn with a touch point at each end.
        const spOrvoSupportPoint upper = buildStrutEnd(OrvoSupportPoint::TopTouch, r->startPoint, r->startRadius);
        const spOrvoSupportPoint lower = buildStrutEnd(OrvoSupportPoint::BottomTouch, r->endPoint, r->startRadius);
        // The strut sits between its touch points, so a drag of the upper one finds it by going
        // down and a drag of the lower one by going up. Building the same strut record again would
        // add a second upper touch point to its predecessors.
        buildLink(upper, r);
        buildLink(r, lower);
        upper->visited = true;
        lower->visited = true;
        // Callers go through the parts in this order: upper touch point, column, lower touch
        // point. The column is returned because it is the part that belongs to r itself.
        keep(factory.createTouchPoint(r->startPoint, r->startRadius), upper);
        const spOrvoSupportInstance column =
            keep(factory.createBody(r->shape, r->startPoint, r->endPoint, r->startRadius), r);
        keep(factory.createTouchPoint(r->endPoint, r->startRadius), lower);
        return column;
    }
    // An unknown type leaves made as it was, so callers add nothing for it.
    default:
        return {};
    }
}

// Numbers run on from the model's list, but the new parts are not stored there; until they are,
// another call starts from the same number. With 12 parts in the list, a strut gets 12, 13 and 14.
spSupportInstanceList OrvoSupportManager::buildSingleSupport(OrvoModelInstance* model, const spOrvoGroup& group,
                                                             const QList<spOrvoSupportPoint>& records)
{
    auto result = spSupportInstanceList::create();
    OrvoGeneralSupportFactory1 factory;
    const spSupportInstanceList existing = m_supportLists.value(model);
    const int first = existing ? int(existing->size()) : 0;
    for (const spOrvoSupportPoint& record : records) {
        if (!record)
            continue;
        SupportInstanceList made;
        buildPart(factory, record, made);
        for (const spOrvoSupportInstance& part : std::as_const(made)) {
            part->setModelInstance(model);
            part->setIndex(first + int(result->size()));
            if (group)
                group->addChild(part);
            result->append(part);
        }
    }
    return result;
}

spSupportInstanceList OrvoSupportManager::buildSingleSupportOnTray(const spOrvoGroup& group,
                                                                   const QList<spOrvoSupportPoint>& records)
{
    auto result = spSupportInstanceList::create();
    OrvoGeneralSupportFactory1 factory;
    for (const spOrvoSupportPoint& record : records) {
        if (!record)
            continue;
        SupportInstanceList made;
        buildPart(factory, record, made);
        for (const spOrvoSupportInstance& part : std::as_const(made)) {
            if (group)
                group->addChild(part);
            result->append(part);
        }
    }
    return result;
}

// ---- braces ----------------------------------------------------------------

QList<spOrvoSupportPoint> OrvoSupportManager::braceToNearestBody(OrvoModelInstance* model,
                                                                 const spOrvoSupportPoint& body)
{
    QList<spOrvoSupportPoint> braces;
    const spSupportInstanceList list = m_supportLists.value(model);
    if (!list || !body)
        return braces;
    // With a spacing of 3, neighbours up to 15 away are considered.
    const float reach = kBuildBraceReach * OrvoSupportParam::instance()->spacing();
    float best = std::numeric_limits<float>::max();
    spOrvoSupportPoint nearest;
    for (const spOrvoSupportInstance& part : std::as_const(*list)) {
        const spOrvoSupportPoint a = part ? part->supportPoint() : spOrvoSupportPoint();
        // The new body may already be in the list, so it is left out by identity. Together with
        // the foot test below, this leaves columns that stand directly on a foot; one that ends on
        // the model is passed over.
        if (!a || a == body || a->type != OrvoSupportPoint::Body)
            continue;
        const spOrvoSupportPoint below = a->successor.toStrongRef();
        if (!below || below->type != OrvoSupportPoint::Foot)
            continue;
        const float d1 = (body->startPoint - a->startPoint).length();
        const float d2 = (body->endPoint - a->endPoint).length();
        // Tops and lower ends must both be more than one neighbour diameter apart and within
        // reach. A later column must also undercut the last accepted top distance with both of its
        // distances.
        const float clear = 2.0f * a->startRadius;
        if (d1 > clear && d2 > clear && d1 < best && d1 < reach && d2 < best && d2 < reach) {
            nearest = a;
            best = d1;
        }
    }
    if (!nearest)
        return braces;
    const float h = buildHorizontalDistance(nearest->startPoint, body->startPoint);
    // Body directions run from top to lower end, so subtracting one climbs. With h = 4 and both
    // columns ending at z = 1, the first brace goes from 1.5 on the neighbour to 5.5 on the new
    // column, 45 degrees between upright columns.
    QVector3D p1 = nearest->endPoint - 0.5f * nearest->direction;
    QVector3D p2 = body->endPoint - (0.5f + h) * body->direction;
    buildBraces(model, p1, p2, nearest, body, braces);
    return braces;
}

// Braces climb in a zig-zag between the two columns, each end higher than
// the last, until one would pass a column's top. Columns closer than two
// radii get none (their braces would not rise), and the climb is bounded by
// the shorter column so that no shape of column makes it endless.
void OrvoSupportManager::buildBraces(OrvoModelInstance* model, QVector3D& p1, QVector3D& p2, spOrvoSupportPoint a,
                                     spOrvoSupportPoint b, QList<spOrvoSupportPoint>& out)
{
    if (!model || !a || !b)
        return;
    const OrvoSupportParam* param = OrvoSupportParam::instance();
    const float radius = param->bodyRadius();
    const float h = buildHorizontalDistance(a->startPoint, b->startPoint);
    // The negated tests also turn away a distance that is not a number. The second one matters for
    // a zero radius, where h = 0 would pass the first and become the divisor below.
    if (!(h >= 2.0f * radius) || !(h > 0.0f))
        return;
    const float shorter =
        std::min(a->startPoint.z() - a->endPoint.z(), b->startPoint.z() - b->endPoint.z());
    // Columns 20 high and 4 apart get at most 2 + 5 = 7 tries. An upside down column counts as
    // height zero.
    const int steps = 2 + int(std::ceil(std::max(0.0f, shorter) / std::max(h, 2.0f * radius)));
    const int shape = param->headShape();
    for (int step = 0; step < steps; ++step) {
        // A direction that points upward would make the subtractions below climb downward, so it
        // ends the walk as well.
        if (p1.z() >= a->startPoint.z() || p2.z() >= b->startPoint.z() || a->direction.z() > 0.0f ||
            b->direction.z() > 0.0f)
            return;
        const float span = (p2 - p1).length();
        OrvoConflictVisitor probe;
        probe.setProjectionMode(OrvoConflictVisitor::Perspective);
        probe.setViewSize(kBuildBraceProbeRadii * a->startRadius);
        probe.setCull(true);
        probe.setRay(p1, (p2 - p1).normalized(), span, kBuildBraceProbeNear);
        model->accept(probe);
        if (probe.conflict) {
            // No brace is made, but the climb goes on from the other column. With h = 4, a blocked
            // try from 1.5 to 5.5 is followed by one from 6 to 10.5. Both points are worked out
            // before either is overwritten, since each needs the other's old value.
            const QVector3D next1 = p2 - 0.5f * b->direction;
            const QVector3D next2 = p1 - (1.0f + 2.0f * h) * a->direction;
            p1 = next1;
            p2 = next2;
            std::swap(a, b);
            continue;
        }
        auto brace = spOrvoSupportPoint::create();
        brace->type = OrvoSupportPoint::Brace;
        brace->startPoint = p1;
        brace->endPoint = p2;
        brace->direction = (p2 - p1).normalized();
        brace->startRadius = radius;
        brace->endRadius = radius;
        brace->length = span;
        brace->shape = shape;
        // Both columns and the brace refer to each other, so the brace can be found from either
        // side. Its part node is not made here.
        brace->bracedBodies = {a, b};
        a->braces.append(brace);
        b->braces.append(brace);
        out.append(brace);
        // With h = 4, a brace from 1.5 to 5.5 is followed by one from 9.5 to 13.5. The swap keeps
        // p1 on a and p2 on b, which the height tests rely on.
        const QVector3D next1 = p2 - h * b->direction;
        const QVector3D next2 = p1 - 3.0f * h * a->direction;
        p1 = next1;
        p2 = next2;
        std::swap(a, b);
    }
}

// ---- feet ------------------------------------------------------------------

QVector3D OrvoSupportManager::tiltedFootPoint(OrvoNode* model, const QVector3D& q, float tiltDegrees)
{
    const QVector3D below(q.x(), q.y(), 0.0f);
    if (!model)
        return below;
    const OrvoBoundingBox bound = model->getBound();
    if (!bound.valid())
        return below;
    const QVector3D c = bound.center();
    // Points from the middle of the model outward, so the column leans away from it. Right above
    // the middle there is no such direction, and the foot goes straight below.
    const QVector3D d = QVector3D(q.x() - c.x(), q.y() - c.y(), 0.0f).normalized();
    if (d.isNull())
        return below;
    // A tilt of 30 degrees with d along x gives (0.5, 0, -0.87), so a column from z = 10 meets the
    // tray about 5.8 further out.
    const QVector3D lean =
        QQuaternion::fromAxisAndAngle(QVector3D(d.y(), -d.x(), 0.0f), tiltDegrees).rotatedVector({0, 0, -1});
    QVector3D foot;
    // A column that does not reach the tray (a tilt near the horizontal)
    // stands straight below instead of at the tray's origin.
    if (q.z() <= 0.0f || lean.z() >= 0.0f ||
        !segmentPlaneIntersection(QVector4D(0, 0, 1, 0), q, q + kBuildFootReach * lean, foot))
        return below;
    return foot;
}
