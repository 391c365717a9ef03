/*
 * Works out where support columns stand and join, and which brace connections between them are
 * worth keeping. The two point functions report through a bool and leave their output alone when
 * they reject the input themselves. The merge test only reads the links of support records, while
 * filterEdges collects what it wants gone from the triangles first and then edits the
 * triangulation's edge list, leaving the triangles as they are.
 */
#include "supports/detail/OrvoColumnGeometry.h"

#include "scene/OrvoProjectorGeometry.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector4D>

#include <cmath>

namespace detail {

namespace {

constexpr float kBranchSlope = 1.732f;  // tan 60: each branch leans 30 degrees
constexpr float kParallelCosine = 0.939f;
constexpr int kEdgeUlps = 2;

bool bodyRecord(const spOrvoSupportPoint& r)
{
    return r && r->type == OrvoSupportPoint::Body;
}

float edgeLength(const DelaunayEdge<OrvoBraceSite>& e)
{
    return QVector2D(e.w.x - e.v.x, e.w.y - e.v.y).length();
}

// An edge has no direction here: v to w equals w to v. Only x and y count, not the body.
bool sameEnds(const DelaunayEdge<OrvoBraceSite>& a, const DelaunayEdge<OrvoBraceSite>& b)
{
    const auto eq = [](const OrvoBraceSite& p, const OrvoBraceSite& q) { return p.x == q.x && p.y == q.y; };
    return (eq(a.v, b.v) && eq(a.w, b.w)) || (eq(a.v, b.w) && eq(a.w, b.v));
}

bool almostSameEnds(const DelaunayEdge<OrvoBraceSite>& a, const DelaunayEdge<OrvoBraceSite>& b)
{
    return (almostEqual(a.v, b.v, kEdgeUlps) && almostEqual(a.w, b.w, kEdgeUlps)) ||
           (almostEqual(a.v, b.w, kEdgeUlps) && almostEqual(a.w, b.v, kEdgeUlps));
}

// The corner two edges share, with the far end of each.
bool sharedCorner(const DelaunayEdge<OrvoBraceSite>& a, const DelaunayEdge<OrvoBraceSite>& b, QVector2D& corner,
                  QVector2D& farA, QVector2D& farB)
{
    const auto at = [](const OrvoBraceSite& p) { return QVector2D(p.x, p.y); };
    const OrvoBraceSite* ends[2][2] = {{&a.v, &a.w}, {&b.v, &b.w}};
    // Tries the four pairings of ends. The index 1 - i or 1 - j then names the other end of the
    // matching edge.
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            if (ends[0][i]->x == ends[1][j]->x && ends[0][i]->y == ends[1][j]->y) {
                corner = at(*ends[0][i]);
                farA = at(*ends[0][1 - i]);
                farB = at(*ends[1][1 - j]);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool tiltedFootPoint(const QVector3D& start, const QVector2D& centre, float angleDegrees, QVector3D& out)
{
    // Written as a negated comparison so that an angle that is not a number fails as well.
    if (!(angleDegrees < 90.0f) || !std::isfinite(start.x()) || !std::isfinite(start.y()) ||
        !std::isfinite(start.z()))
        return false;
    const QVector3D outward = QVector3D(start.x() - centre.x(), start.y() - centre.y(), 0.0f).normalized();
    // Horizontal and square to the outward direction, so turning straight down about it swings the
    // line outwards. For outward (1, 0) and 30 degrees the line becomes about (0.5, 0, -0.866),
    // and a start at height 10 lands about 5.77 further out. Above the centre both vectors are
    // null and the turn is skipped.
    const QVector3D axis(outward.y(), -outward.x(), 0.0f);
    QVector3D down(0.0f, 0.0f, -1.0f);
    if (!axis.isNull()) {
        QMatrix4x4 turn;
        turn.rotate(QQuaternion::fromAxisAndAngle(axis, angleDegrees));
        down = turn.map(down);
    }
    // An angle such as -120 passes the first test, yet turns the line upwards.
    if (!(down.z() < 0.0f))
        return false;
    return segmentPlaneIntersection(QVector4D(0.0f, 0.0f, 1.0f, 0.0f), start, start + 1000.0f * down, out);
}

bool treeMeetingPoint(const QVector3D& a, const QVector3D& c, QVector3D& meeting)
{
    const float u = (a - c).length();
    if (!(u > 0.0f) || !std::isfinite(u))
        return false;
    // The two drops to the meeting height add up to kBranchSlope * u. For starts at (0, 0, 10) and
    // (4, 0, 10), u is 4 and the height is (20 - 6.928) / 2 = 6.536. It is not limited to the tray
    // and can be negative for low starts far apart.
    const float w = (a.z() + c.z() - kBranchSlope * u) / 2.0f;
    // Share of the way from a to c: 3.464 / 6.928 = 0.5 in that example. A higher a moves the
    // meeting point towards c.
    const float k = (a.z() - w) / (kBranchSlope * u);
    meeting = QVector3D(a.x() + (c.x() - a.x()) * k, a.y() + (c.y() - a.y()) * k, w);
    return true;
}

bool mergeableBody(const OrvoSupportPoint& x)
{
    const QList<spOrvoSupportPoint>& up = x.predecessors;
    const bool firstUpIsBody = !up.isEmpty() && bodyRecord(up[0]);
    const bool secondUpIsBody = up.size() > 1 && bodyRecord(up[1]);
    const spOrvoSupportPoint next = x.successor.toStrongRef();
    // Bodies directly above x make it a trunk, and a trunk that already has a successor takes no
    // further merge.
    if (next && (next->successor || firstUpIsBody || secondUpIsBody))
        return false;
    const auto aboveIsBody = [](const spOrvoSupportPoint& r) {
        return r && !r->predecessors.isEmpty() && bodyRecord(r->predecessors[0]);
    };
    // Looks one level further up: a predecessor that itself stands under a body would make the
    // tree too deep. Only the first two predecessors are examined.
    if (!up.isEmpty() && aboveIsBody(up[0]))
        return false;
    if (up.size() > 1 && aboveIsBody(up[1]))
        return false;
    return true;
}

void filterEdges(Delaunay2D<OrvoBraceSite>& triangulation, float minimum, float maximum)
{
    using Edge = DelaunayEdge<OrvoBraceSite>;
    QList<Edge> removal;
    for (const DelaunayTriangle<OrvoBraceSite>& t : std::as_const(triangulation.triangles)) {
        const Edge* e[3] = {&t.e0, &t.e1, &t.e2};
        bool flagged[3];
        for (int i = 0; i < 3; ++i) {
            const float l = edgeLength(*e[i]);
            // A flagged edge is going anyway, so it takes no part in the angle test and cannot
            // cost a good edge its place.
            flagged[i] = l > maximum || l < minimum;
            if (flagged[i])
                removal.append(*e[i]);
        }
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3;
            QVector2D corner, farI, farJ;
            if (flagged[i] || flagged[j] || !sharedCorner(*e[i], *e[j], corner, farI, farJ))
                continue;
            const float cosine = QVector2D::dotProduct((farI - corner).normalized(), (farJ - corner).normalized());
            // Edges from a shared corner to (10, 0) and (9, 1) have a cosine of about 0.994, so
            // the one of length 10 goes. With equal lengths the second of the pair goes.
            if (cosine > kParallelCosine)
                removal.append(edgeLength(*e[i]) > edgeLength(*e[j]) ? *e[i] : *e[j]);
        }
    }
    QList<Edge>& edges = triangulation.edges;
    for (const Edge& r : std::as_const(removal))
        edges.removeIf([&r](const Edge& e) { return sameEnds(e, r); });
    for (qsizetype i = 0; i < edges.size(); ++i) {
        const Edge kept = edges[i];
        // The first of several near-equal edges stays. Going from the back keeps the remaining
        // indexes valid.
        for (qsizetype j = edges.size() - 1; j > i; --j) {
            if (almostSameEnds(kept, edges[j]))
                edges.removeAt(j);
        }
    }
}

}  // namespace detail
