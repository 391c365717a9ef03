/*
 * Turns a pointer position into a 3D point by sending a ray through it and taking the first hit on
 * the sphere or, when the ray misses, the hit on a plane through the centre.
 */
#include "scene/OrvoSpherePlaneProjector.h"

#include "scene/OrvoProjectorGeometry.h"

#include <cmath>

OrvoSpherePlaneProjector::OrvoSpherePlaneProjector() = default;
OrvoSpherePlaneProjector::~OrvoSpherePlaneProjector() = default;

void OrvoSpherePlaneProjector::setSphere(float x, float y, float z, float radius)
{
    m_sphere[0] = x;
    m_sphere[1] = y;
    m_sphere[2] = z;
    m_sphere[3] = radius;
}

bool OrvoSpherePlaneProjector::project(int x, int y, QVector3D& out)
{
    QVector3D nearPoint, farPoint;
    unproject(x, y, nearPoint, farPoint);
    const QVector3D centre = getCentre();
    QVector3D first, second;
    if (raySphereIntersection(centre, getRadius(), nearPoint, farPoint, first, second)) {
        out = first;
        return true;
    }
    const QVector3D direction = farPoint - nearPoint;
    const QVector3D m = direction.normalized();
    // Length of the ray segment; at zero there is no direction to follow.
    const double k = double(QVector3D::dotProduct(m, direction));
    if (k == 0.0 || !std::isfinite(k))
        return true;
    // Near z 10, far z 0 and centre z 4 give t = -0.6, so the point lands at z 4.
    const double t = (double(QVector3D::dotProduct(m, nearPoint)) - double(QVector3D::dotProduct(m, centre))) / k;
    out = nearPoint - float(t) * direction;
    return true;
}
