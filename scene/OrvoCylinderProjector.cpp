/*
 * Turns pointer positions into points on a plane and pairs of such points into a turn. project
 * picks the plane from the current view, stores it with its mode and intersects the pointer's ray
 * with it. rotationBetween then reads that stored mode, so both of its points must come from the
 * same mode and plane.
 */
#include "scene/OrvoCylinderProjector.h"

#include "scene/OrvoProjectorGeometry.h"

#include <cmath>

namespace {

double dot(const QVector3D& a, const QVector3D& b)
{
    return double(a.x()) * b.x() + double(a.y()) * b.y() + double(a.z()) * b.z();
}

}  // namespace

OrvoCylinderProjector::OrvoCylinderProjector() = default;
OrvoCylinderProjector::~OrvoCylinderProjector() = default;

void OrvoCylinderProjector::setCylinder(float x, float y, float z, float radius, float height)
{
    m_centre = QVector3D(x, y, z);
    m_radius = radius;
    m_height = height;
}

void OrvoCylinderProjector::setAxisMode(int mode)
{
    switch (mode) {
    case 0:
        m_axis = QVector3D(1.0f, 0.0f, 0.0f);
        break;
    case 1:
        m_axis = QVector3D(0.0f, 1.0f, 0.0f);
        break;
    case 2:
        m_axis = QVector3D(0.0f, 0.0f, 1.0f);
        break;
    default:
        break;
    }
}

bool OrvoCylinderProjector::project(int x, int y, QVector3D& out)
{
    QVector3D nearPoint, farPoint;
    unproject(x, y, nearPoint, farPoint);
    const QVector3D direction = farPoint - nearPoint;
    const QVector3D u = direction.normalized();
    const QVector3D a = m_axis.normalized();
    const QVector3D c = QVector3D::crossProduct(a, u);
    // Both vectors have unit length, so the squared length of c is the squared sine of the angle
    // between axis and ray. A ray 10 degrees off the axis gives 0.03 and takes the plane across
    // it; 30 degrees gives 0.25 and takes the tangent plane.
    if (QVector3D::dotProduct(c, c) < kAlongAxisLimit) {
        m_targetPlane = QVector4D(a, -QVector3D::dotProduct(a, m_centre));
        m_tangentMode = false;
    } else {
        // This is the view direction with its part along the axis removed, so stepping one radius
        // along it from the centre lands on the side facing away from the viewer.
        const QVector3D p = QVector3D::crossProduct(c, a).normalized();
        const QVector3D q = m_centre + m_radius * p;
        m_targetPlane = QVector4D(p, -QVector3D::dotProduct(p, q));
        m_tangentStart = q;
        m_tangentEnd = q + a;
        m_tangentMode = true;
    }
    const QVector3D n = m_targetPlane.toVector3D();
    const double k = dot(n, direction);
    // A parallel ray has no single crossing point, and dividing by zero would put infinities into
    // the output.
    if (k == 0.0 || !std::isfinite(k))
        return true;
    const double t = (dot(n, nearPoint) + m_targetPlane.w()) / k;
    out = nearPoint - float(t) * direction;
    return true;
}

QQuaternion OrvoCylinderProjector::rotationBetween(const QVector3D& previous, const QVector3D& current) const
{
    if (m_tangentMode) {
        QVector3D f0 = previous;
        QVector3D f1 = current;
        projectPointOnLine(m_tangentStart, m_tangentEnd, previous, f0);
        projectPointOnLine(m_tangentStart, m_tangentEnd, current, f1);
        // Taking off each point's foot on the tangent line leaves only movement across the axis;
        // dragging along the axis turns nothing.
        const QVector3D v = (current - f1) - (previous - f0);
        const QVector3D axis = QVector3D::crossProduct(m_targetPlane.toVector3D(), v);
        const double travel = std::sqrt(dot(v, v));
        // With radius 2, a travel of 3 gives 1.5 radii and so -30 degrees. The direction of the
        // drag is carried by the axis, as travel itself has no sign.
        const float angle = -float(travel / double(m_radius)) * kTangentDegreesPerRadius;
        return QQuaternion::fromAxisAndAngle(axis, angle);
    }
    const QVector3D w0 = previous - m_centre;
    const QVector3D w1 = current - m_centre;
    const float cosine = QVector3D::dotProduct(w0, w1) / (w0.length() * w1.length());
    // Also a zero-length arm, whose cosine is not a number: no turn.
    if (!(cosine <= 1.0f && cosine >= -1.0f))
        return QQuaternion();
    return QQuaternion::fromAxisAndAngle(QVector3D::crossProduct(w0, w1), float(std::acos(cosine) * 180.0 / M_PI));
}
