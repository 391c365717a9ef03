#pragma once

#include <QQuaternion>
#include <QVector3D>

#include <cmath>

namespace detail {

// |start - end| in double precision.
inline float segmentLength(const QVector3D& start, const QVector3D& end)
{
    const double dx = double(start.x()) - end.x();
    const double dy = double(start.y()) - end.y();
    const double dz = double(start.z()) - end.z();
    return float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Shortest-arc turn of +z onto start - end; identity when the points coincide.
inline QQuaternion attitudeAlong(const QVector3D& start, const QVector3D& end)
{
    return QQuaternion::rotationTo(QVector3D(0.0f, 0.0f, 1.0f), start - end);
}

}  // namespace detail
