#include "RegistrationTestHelpers.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <random>

namespace regtest {

namespace {

// Height of the sloped top at (x, y).
float topHeight(float x, float y)
{
    return 35.0f - 8.0f * (x / 70.0f) - 4.0f * (y / 45.0f) * (y / 45.0f);
}

QVector3D surfacePoint(std::mt19937 &rng)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Faces weighted roughly by area: bottom, top, four sides, bump.
    const float pick = unit(rng);
    const float u = unit(rng), v = unit(rng);
    if (pick < 0.22f)
        return QVector3D(70 * u, 45 * v, 0);
    if (pick < 0.44f) {
        const float x = 70 * u, y = 45 * v;
        if (x > 50 && y > 30)  // notch in the top corner
            return QVector3D(x, y, topHeight(x, y) - 10);
        return QVector3D(x, y, topHeight(x, y));
    }
    if (pick < 0.56f)
        return QVector3D(70 * u, 0, topHeight(70 * u, 0) * v);
    if (pick < 0.68f)
        return QVector3D(70 * u, 45, topHeight(70 * u, 45) * v);
    if (pick < 0.76f)
        return QVector3D(0, 45 * u, topHeight(0, 45 * u) * v);
    if (pick < 0.84f)
        return QVector3D(70, 45 * u, topHeight(70, 45 * u) * v);
    // A dome-shaped bump on the top, off centre.
    const float a = 2 * float(M_PI) * u, r = 9 * std::sqrt(v);
    const float x = 18 + r * std::cos(a), y = 14 + r * std::sin(a);
    return QVector3D(x, y, topHeight(x, y) + std::sqrt(std::max(0.0f, 81 - r * r)));
}

} // namespace

QList<QVector3D> asymmetricBody(int count, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    QList<QVector3D> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.append(surfacePoint(rng));
    return points;
}

QMatrix4x4 rigidMotion(float degrees, const QVector3D &axis, const QVector3D &shift)
{
    QMatrix4x4 m;
    m.translate(shift);
    m.rotate(degrees, axis.normalized());
    return m;
}

QList<QVector3D> moved(const QList<QVector3D> &points, const QMatrix4x4 &motion)
{
    QList<QVector3D> out;
    out.reserve(points.size());
    for (const QVector3D &p : points)
        out.append(motion.map(p));
    return out;
}

QList<QVector3D> withNoise(const QList<QVector3D> &points, float sigma, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, sigma);
    QList<QVector3D> out;
    out.reserve(points.size());
    for (const QVector3D &p : points)
        out.append(p + QVector3D(noise(rng), noise(rng), noise(rng)));
    return out;
}

QList<QVector3D> partialWithOutliers(const QList<QVector3D> &points, float fraction,
                                     float outlierFraction, std::uint32_t seed)
{
    QVector3D lo = points[0], hi = points[0];
    for (const QVector3D &p : points) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    // Keep the points below a slanted cut through the box.
    const QVector3D normal = QVector3D(1.0f, 0.4f, 0.2f).normalized();
    QList<float> keys;
    for (const QVector3D &p : points)
        keys.append(QVector3D::dotProduct(p, normal));
    QList<float> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    const float cut = sorted[qsizetype(fraction * float(sorted.size() - 1))];
    QList<QVector3D> out;
    for (qsizetype i = 0; i < points.size(); ++i)
        if (keys[i] <= cut)
            out.append(points[i]);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const qsizetype outliers = qsizetype(outlierFraction * float(out.size()));
    for (qsizetype k = 0; k < outliers; ++k) {
        const qsizetype at = qsizetype(unit(rng) * float(out.size() - 1));
        out[at] = QVector3D(lo.x() + unit(rng) * (hi.x() - lo.x()), lo.y() + unit(rng) * (hi.y() - lo.y()),
                            lo.z() + unit(rng) * (hi.z() - lo.z()));
    }
    return out;
}

MotionError motionError(const QMatrix4x4 &found, const QMatrix4x4 &truth, const QVector3D &centre)
{
    const QMatrix4x4 e = found * truth.inverted();
    const double trace = double(e(0, 0)) + e(1, 1) + e(2, 2);
    const double c = std::clamp((trace - 1.0) / 2.0, -1.0, 1.0);
    return MotionError{qRadiansToDegrees(std::acos(c)), double((e.map(centre) - centre).length())};
}

double rotationDeterminant(const QMatrix4x4 &m)
{
    return double(m(0, 0)) * (double(m(1, 1)) * m(2, 2) - double(m(1, 2)) * m(2, 1))
         - double(m(0, 1)) * (double(m(1, 0)) * m(2, 2) - double(m(1, 2)) * m(2, 0))
         + double(m(0, 2)) * (double(m(1, 0)) * m(2, 1) - double(m(1, 1)) * m(2, 0));
}

} // namespace regtest
