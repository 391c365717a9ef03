/*
 * Stateless geometry routines. The intersection and projection functions check their input,
 * compute into locals and write the output last, so a failure leaves the caller's variables alone.
 * The triangle test builds on the other two: it derives the triangle's plane, intersects the line
 * with it and then, if asked, checks that the hit lies inside. Limits are tested in negated form,
 * as in !(x >= limit), because a NaN fails each comparison and is refused that way too.
 */
#include "scene/OrvoProjectorGeometry.h"

#include <cmath>

namespace {

constexpr double kParallelLimit = 0.001;
constexpr float kShortEdge = 1e-6f;

// A product of two floats is exact in double, so less is lost when large terms cancel.
double dot(const QVector3D& a, const QVector3D& b)
{
    return double(a.x()) * b.x() + double(a.y()) * b.y() + double(a.z()) * b.z();
}

bool finite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

}  // namespace

bool raySphereIntersection(const QVector3D& centre, float radius, const QVector3D& nearPoint,
                           const QVector3D& farPoint, QVector3D& first, QVector3D& second)
{
    const QVector3D u = (farPoint - nearPoint).normalized();
    // Normalising a zero-length vector gives the null vector, so coinciding points end here.
    if (u.isNull() || !finite(u))
        return false;
    const QVector3D m = nearPoint - centre;
    // With u of unit length the hits solve t² + b t + c = 0. For a unit sphere at the origin and a
    // ray from (0, 0, 5) down the z axis, b = -10, c = 24 and the discriminant is 4, so t is 4 and
    // 6 and the hits are at z = 1 and z = -1.
    const double b = 2.0 * dot(u, m);
    const float c = QVector3D::dotProduct(m, m) - radius * radius;
    const double discriminant = b * b - 4.0 * double(c);
    if (!(discriminant >= 0.0) || !std::isfinite(discriminant))
        return false;
    const double s = std::sqrt(discriminant);
    const float t1 = float((-b - s) * 0.5);
    const float t2 = float((s - b) * 0.5);
    first = nearPoint + t1 * u;
    second = nearPoint + t2 * u;
    return true;
}

bool projectPointOnLine(const QVector3D& start, const QVector3D& end, const QVector3D& point, QVector3D& out)
{
    const QVector3D e = end - start;
    const float lengthSquared = QVector3D::dotProduct(e, e);
    // The limit applies to the squared length, so edges shorter than about 0.001 are refused.
    if (!(lengthSquared >= kShortEdge) || !std::isfinite(lengthSquared))
        return false;
    // Not clamped to the segment: for the edge (0, 0, 0) to (2, 0, 0) and the point (5, 1, 0), s
    // is 10 / 4 = 2.5 and the foot (5, 0, 0).
    const float s = QVector3D::dotProduct(point - start, e) / lengthSquared;
    const QVector3D result = start + s * e;
    if (!finite(result))
        return false;
    out = result;
    return true;
}

bool segmentPlaneIntersection(const QVector4D& plane, const QVector3D& start, const QVector3D& end, QVector3D& out)
{
    const QVector3D n = plane.toVector3D();
    const QVector3D e = end - start;
    const double k = dot(n, e);
    if (!(std::abs(k) >= kParallelLimit) || !std::isfinite(k))
        return false;
    const double t = (dot(n, start) + plane.w()) / k;
    const QVector3D result = start - float(t) * e;
    if (!finite(result))
        return false;
    out = result;
    return true;
}

bool rayTriangleIntersection(const QVector3D& v0, const QVector3D& v1, const QVector3D& v2, const QVector3D& start,
                             const QVector3D& end, QVector3D& out, bool requireInside)
{
    // A flat triangle has a null normal here, which makes the plane test below see a parallel line
    // and fail.
    const QVector3D normal = QVector3D::crossProduct(v1 - v0, v2 - v0).normalized();
    const QVector4D plane(normal, -QVector3D::dotProduct(normal, v0));
    QVector3D hit;
    if (!segmentPlaneIntersection(plane, start, end, hit))
        return false;
    if (requireInside && !pointInTriangle(hit, v0, v1, v2))
        return false;
    out = hit;
    return true;
}

bool pointInTriangle(const QVector3D& point, const QVector3D& v0, const QVector3D& v1, const QVector3D& v2)
{
    const QVector3D e0 = v2 - v0;
    const QVector3D e1 = v1 - v0;
    const QVector3D e2 = point - v0;
    const double d00 = dot(e0, e0);
    const double d01 = dot(e0, e1);
    const double d11 = dot(e1, e1);
    const double d20 = dot(e2, e0);
    const double d21 = dot(e2, e1);
    const double den = d00 * d11 - d01 * d01;
    // A flat triangle has no inside.
    if (!(std::abs(den) > 0.0) || !std::isfinite(den))
        return false;
    // u is the weight of v2 and v that of v1. For corners (0, 0), (1, 0), (0, 1) and the point
    // (0.25, 0.5), u = 0.5 and v = 0.25; their sum of 0.75 puts it inside.
    const double u = (d11 * d20 - d01 * d21) / den;
    const double v = (d00 * d21 - d01 * d20) / den;
    return u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0 && u + v <= 1.0;
}

void clampRectOffset(const QVector4D& bounds, const QVector2D& footprintMax, const QVector2D& footprintMin,
                     QVector2D& offset)
{
    const float maxX = bounds.x();
    const float maxY = bounds.y();
    const float minX = bounds.z();
    const float minY = bounds.w();
    // NaN bounds also end here.
    if (!(maxX >= minX) || !(maxY >= minY))
        return;
    // A footprint wholly off the tray is left free, so it can be dragged back.
    if (footprintMin.x() > maxX || footprintMin.y() > maxY || footprintMax.x() < minX || footprintMax.y() < minY)
        return;
    float dx = offset.x();
    float dy = offset.y();
    // With a limit of 100, a footprint reaching 90 and an offset of 30, the offset becomes 10.
    if (footprintMax.x() + dx > maxX)
        dx = maxX - footprintMax.x();
    if (footprintMax.y() + dy > maxY)
        dy = maxY - footprintMax.y();
    if (footprintMin.x() + dx < minX)
        dx = minX - footprintMin.x();
    if (footprintMin.y() + dy < minY)
        dy = minY - footprintMin.y();
    offset = QVector2D(dx, dy);
}
