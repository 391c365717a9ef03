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

// Points on a scanned-like organic shape about 80 x 60 x 55 mm: a lumpy body
// with a head and two ears, sitting on a flattened base, sampled unevenly as
// a scanner does. No turn maps it onto itself.
QList<QVector3D> organicShape(int count, std::uint32_t seed);

// Points on a mechanical part 80 x 40 x 30 mm, mirror-symmetric across y = 0:
// a plate with two bores, a hollow boss at one end and a rib along the middle.
QList<QVector3D> mechanicalPart(int count, std::uint32_t seed);

// The `fraction` of the points lowest along `direction` (a plane cut).
QList<QVector3D> cropAlong(const QList<QVector3D> &points, const QVector3D &direction, float fraction);

// Diagonal of the points' box.
float boxDiagonal(const QList<QVector3D> &points);

// A random rigid motion: axis uniform on the sphere, angle uniform in
// 0..180 degrees or, with nearHalfTurn, in 170..180 degrees; translation
// within `shift` along every axis.
QMatrix4x4 randomMotion(std::uint32_t seed, bool nearHalfTurn, float shift);

// One trial of the registration table: the model is the whole scan of a
// shape, the data a plane crop of the same points, with Gaussian noise of
// noisePercent of the model's diagonal, then moved by the inverse of `truth`
// (every fourth trial turns by almost half a turn).
struct PartialScanTrial
{
    QList<QVector3D> data;
    QMatrix4x4 truth;      // maps the data back onto the model
    QVector3D dataCentre;  // of the data where it belongs, on the model
    float diagonal = 0.0f; // of the model
};
enum class TableShape { Organic, Mechanical };
const QList<QVector3D> &tableModel(TableShape shape, int points);
PartialScanTrial partialScanTrial(TableShape shape, int points, int cropPercent, double noisePercent, int trial);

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
