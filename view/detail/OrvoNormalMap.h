#pragma once

#include <QMatrix3x3>
#include <QMatrix4x4>
#include <QVector3D>

namespace detail {

// A mesh normal through the normal matrix (inverse transpose of the upper
// 3 x 3) of a placement; not normalised again.
inline QVector3D mapNormal(const QMatrix4x4& placement, const QVector3D& normal)
{
    const QMatrix3x3 m = placement.normalMatrix();
    return QVector3D(m(0, 0) * normal.x() + m(0, 1) * normal.y() + m(0, 2) * normal.z(),
                     m(1, 0) * normal.x() + m(1, 1) * normal.y() + m(1, 2) * normal.z(),
                     m(2, 0) * normal.x() + m(2, 1) * normal.y() + m(2, 2) * normal.z());
}

}  // namespace detail
