/*
 * Reduces points, boxes or whole scene subtrees to convex outlines in XY and measures the gap
 * between two of them. These builders end in hullOf, which filters, sorts and chains the points
 * into counter-clockwise order; the distance code relies on that order, taking the left of each
 * edge as inside. The gap between two outlines comes from merging them into one region of offsets
 * at which they meet and measuring how far the zero offset lies from it.
 */
#include "instances/OrvoFootprint.h"

#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoTransform.h"

#include <QMatrix4x4>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Positive when b lies left of the line from o to a, zero when the three are collinear: o (0, 0),
// a (1, 0), b (0, 1) gives 1. The float inputs are widened before subtracting to keep the sign
// reliable for close points.
double cross(const QVector2D& o, const QVector2D& a, const QVector2D& b)
{
    return (double(a.x()) - o.x()) * (double(b.y()) - o.y()) - (double(a.y()) - o.y()) * (double(b.x()) - o.x());
}

bool finite(const QVector2D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool lexicalLess(const QVector2D& a, const QVector2D& b)
{
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

float segmentDistance(const QVector2D& p, const QVector2D& a, const QVector2D& b)
{
    const double dx = double(b.x()) - a.x();
    const double dy = double(b.y()) - a.y();
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    // Clamping t makes a point beyond either end measure to that end. With a equal to b, t stays 0
    // and nothing is divided by zero.
    if (length2 > 0.0)
        t = std::clamp(((double(p.x()) - a.x()) * dx + (double(p.y()) - a.y()) * dy) / length2, 0.0, 1.0);
    const double ex = double(p.x()) - (a.x() + t * dx);
    const double ey = double(p.y()) - (a.y() + t * dy);
    return float(std::sqrt(ex * ex + ey * ey));
}

// The eight extreme points (in x, y, x + y and x - y), counter-clockwise from
// the lowest: everything strictly inside their polygon is off the hull.
std::vector<QVector2D> extremeOctagon(const std::vector<QVector2D>& points)
{
    std::array<QVector2D, 8> e;
    // Starting from a real point spares sentinel values, but the list must not be empty.
    e.fill(points.front());
    for (const QVector2D& p : points) {
        if (p.y() < e[0].y()) e[0] = p;
        if (p.x() - p.y() > e[1].x() - e[1].y()) e[1] = p;
        if (p.x() > e[2].x()) e[2] = p;
        if (p.x() + p.y() > e[3].x() + e[3].y()) e[3] = p;
        if (p.y() > e[4].y()) e[4] = p;
        if (p.x() - p.y() < e[5].x() - e[5].y()) e[5] = p;
        if (p.x() < e[6].x()) e[6] = p;
        if (p.x() + p.y() < e[7].x() + e[7].y()) e[7] = p;
    }
    std::vector<QVector2D> octagon;
    for (const QVector2D& p : e) {
        // One point can be extreme in several directions. A repeat would form an edge of zero
        // length, whose cross product of 0 makes strictlyInside refuse every point.
        if (octagon.empty() || (p != octagon.back() && p != octagon.front()))
            octagon.push_back(p);
    }
    return octagon;
}

bool strictlyInside(const std::vector<QVector2D>& polygon, const QVector2D& p)
{
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        if (cross(polygon[i], polygon[(i + 1) % polygon.size()], p) <= 0.0)
            return false;
    }
    return true;
}

// A linear pass that spares hullOf sorting most of a dense mesh. It cannot lose a hull corner,
// since points on the octagon's edges count as not inside; fewer than three distinct extremes
// enclose nothing, so all points stay.
void dropInnerPoints(std::vector<QVector2D>& points)
{
    const std::vector<QVector2D> octagon = extremeOctagon(points);
    if (octagon.size() < 3)
        return;
    points.erase(std::remove_if(points.begin(), points.end(),
                                [&](const QVector2D& p) { return strictlyInside(octagon, p); }),
                 points.end());
}

void collectPoints(const OrvoNode& node, const QMatrix4x4& matrix, std::vector<QVector2D>& out)
{
    if (const auto* mesh = dynamic_cast<const OrvoModelData*>(&node)) {
        const QSharedPointer<OrvoModelData::VertexList> vertices = mesh->vertexArrayShared();
        if (!vertices)
            return;
        out.reserve(out.size() + std::size_t(vertices->size()));
        for (const QVector3D& v : std::as_const(*vertices)) {
            // Height is dropped only after the full 3D mapping, because a tilted transform carries
            // z into x and y.
            const QVector3D p = matrix.map(v);
            out.emplace_back(p.x(), p.y());
        }
        return;
    }
    const auto* group = dynamic_cast<const OrvoGroup*>(&node);
    if (!group)
        return;
    // A copy, so that this node's transform reaches its children but not its siblings.
    QMatrix4x4 local = matrix;
    if (const auto* transform = dynamic_cast<const OrvoTransform*>(&node))
        transform->computeLocalToWorldMatrix(local);
    for (const spOrvoNode& child : group->getChildren()) {
        if (child)
            collectPoints(*child, local, out);
    }
}

// Rotated so that the lowest corner (then the leftmost) comes first.
std::vector<QVector2D> fromLowest(std::vector<QVector2D> corners)
{
    const auto lowest = std::min_element(corners.begin(), corners.end(), [](const QVector2D& a, const QVector2D& b) {
        return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
    });
    std::rotate(corners.begin(), lowest, corners.end());
    return corners;
}

}  // namespace

// Takes the corners as they are, so they must already form a hull. An empty outline leaves the
// bounds at (0, 0), which looks like a real point: check isEmpty before using them.
OrvoFootprint::OrvoFootprint(std::vector<QVector2D> corners) : m_corners(std::move(corners))
{
    if (m_corners.empty())
        return;
    m_min = m_max = m_corners.front();
    for (const QVector2D& c : m_corners) {
        m_min = QVector2D(std::min(m_min.x(), c.x()), std::min(m_min.y(), c.y()));
        m_max = QVector2D(std::max(m_max.x(), c.x()), std::max(m_max.y(), c.y()));
    }
}

OrvoFootprint OrvoFootprint::hullOf(std::vector<QVector2D> points)
{
    // Must come first: a NaN would break the ordering std::sort requires.
    points.erase(std::remove_if(points.begin(), points.end(), [](const QVector2D& p) { return !finite(p); }),
                 points.end());
    if (points.empty())
        return OrvoFootprint();
    dropInnerPoints(points);
    std::sort(points.begin(), points.end(), lexicalLess);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() <= 2)
        return OrvoFootprint(std::move(points));
    // Andrew's monotone chain: lower chain left to right, upper chain back.
    std::vector<QVector2D> hull(2 * points.size());
    std::size_t k = 0;
    for (const QVector2D& p : points) {
        // Pops right turns and straight runs alike, so (0, 0), (1, 0), (2, 0) keeps only its two
        // ends.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0.0)
            --k;
        hull[k++] = p;
    }
    // Keeps the upper chain from popping the rightmost point, where the lower chain ended.
    const std::size_t lowerSize = k + 1;
    for (auto it = points.rbegin() + 1; it != points.rend(); ++it) {
        while (k >= lowerSize && cross(hull[k - 2], hull[k - 1], *it) <= 0.0)
            --k;
        hull[k++] = *it;
    }
    // The upper chain finishes on the leftmost point again, so that repeat is cut off. For
    // collinear input k is 3 here and the two ends remain.
    hull.resize(k - 1);
    return OrvoFootprint(std::move(hull));
}

OrvoFootprint OrvoFootprint::ofBox(const OrvoBoundingBox& box)
{
    if (!box.valid())
        return OrvoFootprint();
    // Going through hullOf collapses a box without width or depth to a segment or a point.
    return hullOf({QVector2D(box.xMin(), box.yMin()), QVector2D(box.xMax(), box.yMin()),
                   QVector2D(box.xMax(), box.yMax()), QVector2D(box.xMin(), box.yMax())});
}

OrvoFootprint OrvoFootprint::ofNode(const OrvoNode& node)
{
    std::vector<QVector2D> points;
    collectPoints(node, QMatrix4x4(), points);
    return hullOf(std::move(points));
}

OrvoFootprint OrvoFootprint::forbiddenOffsets(const OrvoFootprint& fixed, const OrvoFootprint& moving)
{
    if (fixed.isEmpty() || moving.isEmpty())
        return OrvoFootprint();
    // The Minkowski sum of two convex outlines: their edges merged by angle.
    std::vector<QVector2D> p = fromLowest(fixed.m_corners);
    std::vector<QVector2D> q;
    q.reserve(moving.m_corners.size());
    // Negation is a half turn: the order stays counter-clockwise but another corner becomes the
    // lowest, hence the new rotation below. For squares spanning 0 to 10 (fixed) and 0 to 2
    // (moving), the offsets span -2 to 10 on both axes.
    for (const QVector2D& c : moving.m_corners)
        q.push_back(-c);
    q = fromLowest(std::move(q));
    const std::size_t n = p.size();
    const std::size_t m = q.size();
    // The wrapped corners let the loop read an edge even after i or j has reached its end; the
    // modulo covers a single point, whose edges are zero.
    p.push_back(p[0]);
    p.push_back(p[1 % n]);
    q.push_back(q[0]);
    q.push_back(q[1 % m]);
    std::vector<QVector2D> sum;
    sum.reserve(n + m);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        sum.push_back(p[i] + q[j]);
        // Starting at the lowest corner, each outline's edges come in rising angle, so they merge
        // like sorted lists. A positive turn takes p's edge first, a negative one q's, and
        // parallel edges go together as one.
        const double turn = cross(QVector2D(0, 0), p[i + 1] - p[i], q[j + 1] - q[j]);
        if (turn >= 0.0 && i < n)
            ++i;
        if (turn <= 0.0 && j < m)
            ++j;
    }
    // Tidies collinear and repeated corners, and flat sums down to a segment.
    return hullOf(std::move(sum));
}

OrvoFootprint OrvoFootprint::translated(const QVector2D& offset) const
{
    std::vector<QVector2D> moved = m_corners;
    for (QVector2D& c : moved)
        c += offset;
    return OrvoFootprint(std::move(moved));
}

float OrvoFootprint::distanceTo(const QVector2D& point) const
{
    const std::size_t n = m_corners.size();
    if (n == 0)
        return std::numeric_limits<float>::infinity();
    if (n == 1)
        return (point - m_corners.front()).length();
    // A segment has no inside; the loop then just measures it once in each direction.
    bool inside = n >= 3;
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const QVector2D& a = m_corners[i];
        const QVector2D& b = m_corners[(i + 1) % n];
        if (cross(a, b, point) < 0.0)
            inside = false;
        nearest = std::min(nearest, segmentDistance(point, a, b));
    }
    return inside ? 0.0f : nearest;
}

// Outlines spanning x 0 to 10 and 13 to 15 at the same height in y give forbidden x offsets from
// -15 to -3, so zero lies 3 away, which is the gap.
float OrvoFootprint::distance(const OrvoFootprint& a, const OrvoFootprint& b)
{
    return forbiddenOffsets(a, b).distanceTo(QVector2D(0.0f, 0.0f));
}
