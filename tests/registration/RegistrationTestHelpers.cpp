/*
 * Builds repeatable point clouds and known rigid motions for registration tests, and measures how
 * far a found transform lies from the true one. Each cloud is drawn from an engine seeded by the
 * caller, so a repeated call gives the same points. partialScanTrial joins the pieces: it takes a
 * cached model from tableModel, crops it by a plane, adds noise and moves the result by the
 * inverse of a random motion. That motion is returned as the truth, against which motionError can
 * judge a result.
 */
#include "RegistrationTestHelpers.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace regtest {

namespace {

// Height of the sloped top at (x, y).
float topHeight(float x, float y)
{
    // Falls linearly in x and quadratically in y, so the four corners differ: 35 at (0, 0), 27 at
    // (70, 0), 31 at (0, 45) and 23 at (70, 45).
    return 35.0f - 8.0f * (x / 70.0f) - 4.0f * (y / 45.0f) * (y / 45.0f);
}

// Takes three draws whichever face is picked: one for the face, two for the place on it. The side
// walls scale v by topHeight, so they end at the sloped top instead of at a fixed height.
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
    // The square root in r spreads the points evenly over the disc of radius 9; without it they
    // would crowd at its centre.
    const float x = 18 + r * std::cos(a), y = 14 + r * std::sin(a);
    // The clamp keeps rounding near r = 9 from giving a negative root, and so a NaN height.
    return QVector3D(x, y, topHeight(x, y) + std::sqrt(std::max(0.0f, 81 - r * r)));
}

// The engine goes to `point` by reference and carries on from point to point; a copy would yield
// the same point each time.
QList<QVector3D> sampled(int count, std::uint32_t seed, QVector3D (*point)(std::mt19937 &))
{
    std::mt19937 rng(seed);
    QList<QVector3D> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.append(point(rng));
    return points;
}

// Needs at least one point, since the first one starts both corners.
std::pair<QVector3D, QVector3D> boxOf(const QList<QVector3D> &points)
{
    QVector3D lo = points[0], hi = points[0];
    for (const QVector3D &p : points) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    return {lo, hi};
}

// Radius of the organic shape in direction u: a body with lumps, a head
// forward and up, two ears on the head.
float organicRadius(const QVector3D &u)
{
    // `at` is a unit direction and `width` is measured in 1 - cos of the angle from it. A width of
    // 0.012 lets an ear fall to 1/e of its height about 9 degrees away, while the head's 0.10
    // reaches about 26 degrees.
    struct Lump
    {
        QVector3D at;
        float height;
        float width;
    };
    static const Lump lumps[] = {
        {QVector3D(0.75f, 0.0f, 0.66f).normalized(), 0.55f, 0.10f},   // head
        {QVector3D(0.55f, 0.25f, 0.80f).normalized(), 0.75f, 0.012f}, // ear
        {QVector3D(0.45f, -0.22f, 0.87f).normalized(), 0.65f, 0.015f}, // ear
        {QVector3D(-0.9f, 0.1f, 0.2f).normalized(), 0.25f, 0.05f},    // tail
        {QVector3D(0.2f, 0.9f, -0.3f).normalized(), 0.15f, 0.2f},
        {QVector3D(-0.3f, -0.8f, 0.4f).normalized(), 0.12f, 0.15f},
    };
    // The lumps only add and the ripples take off at most 0.03, so the radius stays above 0.9 and
    // each direction meets the surface once.
    float r = 1.0f;
    for (const Lump &l : lumps)
        r += l.height * std::exp(-(1.0f - QVector3D::dotProduct(u, l.at)) / l.width);
    // Low ripples, as a real surface has.
    r += 0.03f * std::sin(7.0f * u.x() + 2.0f) * std::sin(5.0f * u.y() + 1.0f) * std::cos(6.0f * u.z());
    return r;
}

QVector3D randomDirection(std::mt19937 &rng)
{
    // Three independent normal coordinates favour no direction, so the normalised vector is
    // uniform on the sphere. Uniform coordinates would favour the corners of a cube. Vectors too
    // short to normalise well are drawn again.
    std::normal_distribution<float> normal(0.0f, 1.0f);
    for (;;) {
        const QVector3D d(normal(rng), normal(rng), normal(rng));
        if (d.lengthSquared() > 1e-6f)
            return d.normalized();
    }
}

// One point of the mechanical part's surface, faces weighted by their area.
QVector3D partPoint(std::mt19937 &rng)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto onCircle = [&](float cx, float cy, float r, float z0, float z1) {
        const float a = 2 * float(M_PI) * unit(rng);
        return QVector3D(cx + r * std::cos(a), cy + r * std::sin(a), z0 + (z1 - z0) * unit(rng));
    };
    // The footprints of the two bores and of the boss, where the plate's top has no surface.
    const auto inHoles = [](float x, float y) {
        const auto in = [&](float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; };
        return in(20, 10, 4) || in(20, -10, 4) || in(-20, 0, 10);
    };
    for (;;) {
        // The limits below are running sums: plate faces 6400, plate sides 960, bores 400, boss
        // 1380, rib 500, together 9640. Changing one share means shifting every later limit and
        // this total.
        const float pick = unit(rng) * 9640.0f;
        if (pick < 6400.0f) {  // plate top and bottom
            const float x = -40 + 80 * unit(rng), y = -20 + 40 * unit(rng);
            const bool top = unit(rng) < 0.5f;
            // The top loses all three circles, the bottom only the bores at x > 0: (-20, 0) is
            // dropped on top but kept below the boss. A rejected point starts over with a new
            // face, so the holes lower the plate's share instead of crowding its rest.
            if (inHoles(x, y) && (top || x > 0))
                continue;
            return QVector3D(x, y, top ? 8.0f : 0.0f);
        }
        if (pick < 7360.0f) {  // plate sides
            // t walks the outline of 80 + 80 + 40 + 40 = 240 mm; t = 170, for example, lies on the
            // side x = -40 at y = -20 + 10 = -10.
            const float t = unit(rng) * 240.0f, z = 8 * unit(rng);
            if (t < 80)
                return QVector3D(-40 + t, -20, z);
            if (t < 160)
                return QVector3D(-40 + (t - 80), 20, z);
            if (t < 200)
                return QVector3D(-40, -20 + (t - 160), z);
            return QVector3D(40, -20 + (t - 200), z);
        }
        if (pick < 7760.0f)  // the two bores
            return onCircle(20, unit(rng) < 0.5f ? 10.0f : -10.0f, 4, 0, 8);
        if (pick < 9140.0f) {  // boss: outside, bore, top ring
            const float part = unit(rng);
            if (part < 0.55f)
                return onCircle(-20, 0, 10, 8, 30);
            if (part < 0.85f)
                return onCircle(-20, 0, 5, 0, 30);
            // Drawing the squared radius evenly from 25 to 100 spreads the points evenly over the
            // ring between radius 5 and 10.
            const float a = 2 * float(M_PI) * unit(rng), r = std::sqrt(25 + 75 * unit(rng));
            return QVector3D(-20 + r * std::cos(a), r * std::sin(a), 30);
        }
        // rib: two sides, top and end
        const float x = -10 + 40 * unit(rng), part = unit(rng);
        if (part < 0.8f)
            return QVector3D(x, part < 0.4f ? -2.0f : 2.0f, 8 + 12 * unit(rng));
        if (part < 0.95f)
            return QVector3D(x, -2 + 4 * unit(rng), 20);
        // Only the end at x = 30 gets points; the other end, at x = -10, meets the boss wall.
        const float z = 8 + 12 * unit(rng);
        return QVector3D(30, -2 + 4 * unit(rng), z);
    }
}

} // namespace

QList<QVector3D> organicShape(int count, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    QList<QVector3D> points;
    points.reserve(count);
    const QVector3D scale(32.0f, 22.0f, 24.0f);
    while (points.size() < count) {
        const QVector3D u = randomDirection(rng);
        // A scanner sees the top more often than the sides.
        if (unit(rng) > 0.55f + 0.45f * std::max(0.0f, u.z()))
            continue;
        QVector3D p = u * organicRadius(u) * scale;
        // Lower points are lifted onto the plane z = -16 rather than dropped, which fills the base
        // and keeps the count.
        p.setZ(std::max(p.z(), -16.0f));  // the base it sits on
        points.append(p);
    }
    return points;
}

QList<QVector3D> mechanicalPart(int count, std::uint32_t seed)
{
    return sampled(count, seed, &partPoint);
}

// Keeps the input order, and needs a non-empty list and a fraction in 0..1. Only the order of the
// projections matters, so `direction` need not be normalised.
QList<QVector3D> cropAlong(const QList<QVector3D> &points, const QVector3D &direction, float fraction)
{
    QList<float> keys;
    keys.reserve(points.size());
    for (const QVector3D &p : points)
        keys.append(QVector3D::dotProduct(p, direction));
    QList<float> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    // With 2000 points and a fraction of 0.5 the index is 999, which keeps 1000 points; points
    // tied with the cut value are all kept, so there can be more.
    const float cut = sorted[qsizetype(fraction * float(sorted.size() - 1))];
    QList<QVector3D> out;
    for (qsizetype i = 0; i < points.size(); ++i)
        if (keys[i] <= cut)
            out.append(points[i]);
    return out;
}

float boxDiagonal(const QList<QVector3D> &points)
{
    const auto [lo, hi] = boxOf(points);
    return (hi - lo).length();
}

QMatrix4x4 randomMotion(std::uint32_t seed, bool nearHalfTurn, float shift)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const QVector3D axis = randomDirection(rng);
    // Angles up to 180 degrees suffice, because a larger turn equals a smaller one about the
    // opposite axis.
    const float degrees = nearHalfTurn ? 170.0f + 10.0f * unit(rng) : 180.0f * unit(rng);
    const QVector3D offset(shift * (2 * unit(rng) - 1), shift * (2 * unit(rng) - 1), shift * (2 * unit(rng) - 1));
    return rigidMotion(degrees, axis, offset);
}

const QList<QVector3D> &tableModel(TableShape shape, int points)
{
    // A std::map leaves its elements in place when others are added, so the returned references
    // stay valid as more models are built.
    static std::map<std::pair<int, int>, QList<QVector3D>> models;
    QList<QVector3D> &model = models[{int(shape), points}];
    // An empty list marks a model not built yet. The fixed seeds give all trials of a shape and
    // size the same model.
    if (model.isEmpty())
        model = shape == TableShape::Organic ? organicShape(points, 7) : mechanicalPart(points, 8);
    return model;
}

PartialScanTrial partialScanTrial(TableShape shape, int points, int cropPercent, double noisePercent, int trial)
{
    // Mechanical at 70 % and trial 3 gives 70031, with 70032 for the noise and 70033 for the
    // motion. The noise level is left out, so trials that differ only in noise share their cut and
    // their motion.
    const std::uint32_t seed = std::uint32_t(1000 * cropPercent + 10 * trial + int(shape));
    const QList<QVector3D> &model = tableModel(shape, points);
    PartialScanTrial t;
    t.diagonal = boxDiagonal(model);
    std::mt19937 rng(seed);
    std::normal_distribution<float> normal(0.0f, 1.0f);
    // Drawn one by one, last coordinate first: the order in which a call's
    // arguments are evaluated differs between compilers.
    const float cz = normal(rng);
    const float cy = normal(rng);
    const float cx = normal(rng);
    const QVector3D cut = QVector3D(cx, cy, cz).normalized();
    QList<QVector3D> scan = cropAlong(model, cut, float(cropPercent) / 100.0f);
    // std::normal_distribution needs a deviation above zero, so a noise-free trial skips this
    // step.
    if (noisePercent > 0.0)
        scan = withNoise(scan, float(noisePercent / 100.0) * t.diagonal, seed + 1);
    QVector3D sum;
    for (const QVector3D &p : scan)
        sum += p;
    // Must be taken before the scan is moved, as it is meant in the model's frame.
    t.dataCentre = sum / float(scan.size());
    t.truth = randomMotion(seed + 2, trial % 4 == 0, 0.5f * t.diagonal);
    t.data = moved(scan, t.truth.inverted());
    return t;
}

QList<QVector3D> asymmetricBody(int count, std::uint32_t seed)
{
    return sampled(count, seed, &surfacePoint);
}

QMatrix4x4 rigidMotion(float degrees, const QVector3D &axis, const QVector3D &shift)
{
    QMatrix4x4 m;
    // Each call multiplies from the right, so the later rotation acts on a point first. With 90
    // degrees about z and shift (1, 0, 0), the point (1, 0, 0) turns to (0, 1, 0) and lands at (1,
    // 1, 0); the other order would turn the shift too.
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
    {
        const float dz = noise(rng);
        const float dy = noise(rng);
        const float dx = noise(rng);
        out.append(p + QVector3D(dx, dy, dz));
    }
    return out;
}

QList<QVector3D> partialWithOutliers(const QList<QVector3D> &points, float fraction,
                                     float outlierFraction, std::uint32_t seed)
{
    // The box of all the points, not of the crop, so outliers can also land where the part was cut
    // away.
    const auto [lo, hi] = boxOf(points);
    // Keep the points below a slanted cut through the box.
    QList<QVector3D> out = cropAlong(points, QVector3D(1.0f, 0.4f, 0.2f).normalized(), fraction);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const qsizetype outliers = qsizetype(outlierFraction * float(out.size()));
    for (qsizetype k = 0; k < outliers; ++k) {
        // The same index can come up twice, so `outliers` is the most points replaced, not an
        // exact count. The list keeps its length.
        const qsizetype at = qsizetype(unit(rng) * float(out.size() - 1));
        out[at] = QVector3D(lo.x() + unit(rng) * (hi.x() - lo.x()), lo.y() + unit(rng) * (hi.y() - lo.y()),
                            lo.z() + unit(rng) * (hi.z() - lo.z()));
    }
    return out;
}

MotionError motionError(const QMatrix4x4 &found, const QMatrix4x4 &truth, const QVector3D &centre)
{
    const QMatrix4x4 e = found * truth.inverted();
    // The trace of a rotation is 1 + 2 cos(angle): 3 means no error and 1 means 90 degrees. The
    // clamp catches rounding just past the ends, where acos would give NaN.
    const double trace = double(e(0, 0)) + e(1, 1) + e(2, 2);
    const double c = std::clamp((trace - 1.0) / 2.0, -1.0, 1.0);
    // The shift is measured at `centre`, in the model's frame, because the translation column
    // alone would grow with the distance from the origin even for a small turn.
    return MotionError{qRadiansToDegrees(std::acos(c)), double((e.map(centre) - centre).length())};
}

// Covers the upper 3 x 3 block only: 1 for a proper rotation, -1 for one with a reflection. The
// mirror-symmetric mechanical part would fit a reflection just as well, so the fit alone cannot
// tell them apart.
double rotationDeterminant(const QMatrix4x4 &m)
{
    return double(m(0, 0)) * (double(m(1, 1)) * m(2, 2) - double(m(1, 2)) * m(2, 1))
         - double(m(0, 1)) * (double(m(1, 0)) * m(2, 2) - double(m(1, 2)) * m(2, 0))
         + double(m(0, 2)) * (double(m(1, 0)) * m(2, 1) - double(m(1, 1)) * m(2, 0));
}

} // namespace regtest
