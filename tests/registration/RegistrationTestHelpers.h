#pragma once

#include <QList>
#include <QMatrix4x4>
#include <QVector3D>

#include <cstdint>

namespace regtest {

// Points on the surface of an asymmetric 70 x 45 x 35 mm body (a box with a
// sloped top, a bump and a notch), so no turn maps it onto itself.
QList<QVector3D> asymmetricBody(int count, std::uint32_t seed);

// Rotation by `degrees` about `axis`, then translation by `shift`.
QMatrix4x4 rigidMotion(float degrees, const QVector3D &axis, const QVector3D &shift);

// The points mapped by `motion`.
QList<QVector3D> moved(const QList<QVector3D> &points, const QMatrix4x4 &motion);

// Gaussian noise of the given deviation on every coordinate.
QList<QVector3D> withNoise(const QList<QVector3D> &points, float sigma, std::uint32_t seed);

// The points on one side of a plane (about `fraction` of them), with
// `outlierFraction` of the result replaced by points scattered over the box.
QList<QVector3D> partialWithOutliers(const QList<QVector3D> &points, float fraction,
                                     float outlierFraction, std::uint32_t seed);

struct MotionError
{
    double degrees;
    double millimetres;
};

// Error of a found transform against the true one: the angle of
// found * truth^-1, and how far it moves the model centre.
MotionError motionError(const QMatrix4x4 &found, const QMatrix4x4 &truth, const QVector3D &centre);

double rotationDeterminant(const QMatrix4x4 &m);

} // namespace regtest
