#pragma once

#include "scene/OrvoBoundingBox.h"

#include <QMatrix4x4>
#include <QVector3D>

namespace detail {

// The camera of a probe looking from an eye along an axis: the view matrix
// and the world directions of the image's columns (right) and of its rows
// upwards (up). An axis that is zero, not finite or of no length gives no
// camera; one along y looks with x as its up direction.
struct OrvoProbeAxis
{
    bool valid = false;
    QVector3D eye;
    QVector3D direction;  // unit
    QVector3D right;
    QVector3D up;
    QMatrix4x4 view;

    static OrvoProbeAxis make(const QVector3D& eye, const QVector3D& direction, float length);

    // World box of the view volume from `nearDistance` to `farDistance`
    // along the axis, with the given half widths across it at either end.
    OrvoBoundingBox viewBox(float nearDistance, float farDistance, float nearHalf, float farHalf) const;
};

}  // namespace detail
