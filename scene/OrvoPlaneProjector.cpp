/*
 * Both methods turn the pointer into a near-to-far ray and intersect it with the stored plane. One
 * replaces a refused hit by the ray's point closest to the origin, the other writes both points
 * and leaves the choice to the caller.
 */
#include "scene/OrvoPlaneProjector.h"

#include <cmath>

namespace {

double dot(const QVector3D& a, const QVector3D& b)
{
    return double(a.x()) * b.x() + double(a.y()) * b.y() + double(a.z()) * b.z();
}

}  // namespace

OrvoPlaneProjector::OrvoPlaneProjector() = default;
OrvoPlaneProjector::~OrvoPlaneProjector() = default;

bool OrvoPlaneProjector::project(int x, int y, QVector3D& out)
{
    QVector3D nearPoint, farPoint;
    unproject(x, y, nearPoint, farPoint);
    const QVector3D direction = farPoint - nearPoint;
    const QVector3D normal = m_plane.toVector3D();
    const double denominator = dot(normal, direction);
    // A positive value means that the ray runs along the normal and would meet the plane from
    // behind.
    if (denominator > 0 || std::abs(denominator) <= kParallelLimit) {
        out = closestToOrigin(nearPoint, direction);
        return false;
    }
    // For the plane z = 0, a near point at z = 10 and a direction of (0, 0, -100), t is -0.1 and
    // the hit is at z = 10 - 10 = 0.
    const double t = (dot(normal, nearPoint) + m_plane.w()) / denominator;
    out = nearPoint - float(t) * direction;
    return true;
}

bool OrvoPlaneProjector::projectWithClosest(int x, int y, QVector3D& hit, QVector3D& closest)
{
    QVector3D nearPoint, farPoint;
    unproject(x, y, nearPoint, farPoint);
    const QVector3D direction = farPoint - nearPoint;
    const QVector3D normal = m_plane.toVector3D();
    const double denominator = dot(normal, direction);
    closest = closestToOrigin(nearPoint, direction);
    const double t = (dot(normal, nearPoint) + m_plane.w()) / denominator;
    hit = nearPoint - float(t) * direction;
    return !(direction.z() > 0 || std::abs(denominator) <= kParallelLimit);
}
