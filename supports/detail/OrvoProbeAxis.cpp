/*
 * Turns an eye and a direction into a view matrix with matching world axes, and encloses the
 * volume seen in an axis-aligned box. make() checks its input before filling any field, so a
 * rejected axis keeps its defaults with `valid` false. viewBox() builds on the axes that make()
 * sets and has meaning only for a valid axis.
 */
#include "supports/detail/OrvoProbeAxis.h"

#include <cmath>

namespace detail {

namespace {

bool finiteVector(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

constexpr float kParallel = 1.0e-6f;

}  // namespace

OrvoProbeAxis OrvoProbeAxis::make(const QVector3D& eye, const QVector3D& direction, float length)
{
    OrvoProbeAxis axis;
    if (!finiteVector(eye) || !finiteVector(direction) || !(length > 0.0f) || !std::isfinite(length))
        return axis;
    const QVector3D forward = direction.normalized();
    if (forward.isNull())
        return axis;
    QVector3D upHint(0.0f, 1.0f, 0.0f);
    // A view along y has no sideways direction with y as up. For (0, -1, 0) the cross product is
    // zero, so x takes over, giving right = (0, 0, 1) and up = (1, 0, 0).
    if (QVector3D::crossProduct(forward, upHint).length() < kParallel)
        upHint = QVector3D(1.0f, 0.0f, 0.0f);
    axis.eye = eye;
    axis.direction = forward;
    axis.view.lookAt(eye, eye + length * forward, upHint);
    // The same basis lookAt builds.
    axis.right = QVector3D::crossProduct(forward, upHint).normalized();
    axis.up = QVector3D::crossProduct(axis.right, forward);
    axis.valid = true;
    return axis;
}

OrvoBoundingBox OrvoProbeAxis::viewBox(float nearDistance, float farDistance, float nearHalf, float farHalf) const
{
    OrvoBoundingBox box;
    const float distance[2] = {nearDistance, farDistance};
    const float half[2] = {nearHalf, farHalf};
    // The volume is convex, so the box around its eight corners encloses all of it.
    for (int end = 0; end < 2; ++end) {
        const QVector3D centre = eye + distance[end] * direction;
        for (int sx = -1; sx <= 1; sx += 2) {
            for (int sy = -1; sy <= 1; sy += 2)
                box.expandBy(centre + float(sx) * half[end] * right + float(sy) * half[end] * up);
        }
    }
    // A little slack, so that rounding never leaves out a triangle that
    // touches the view.
    constexpr float kSlack = 0.01f;
    box.expandBy(box.maximum() + QVector3D(kSlack, kSlack, kSlack));
    box.expandBy(box.minimum() - QVector3D(kSlack, kSlack, kSlack));
    return box;
}

}  // namespace detail
