#include "instances/OrvoInstancePlacer.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

OrvoBoundingBox moved(OrvoBoundingBox box, float x, float y)
{
    box.translate(QVector3D(x, y, 0.0f));
    return box;
}

// Offset along one axis that keeps [lo, hi] + offset within [-half, half] and
// moves it the least; the box must fit.
float shiftInside(float lo, float hi, float half)
{
    if (lo < -half)
        return -half - lo;
    if (hi > half)
        return half - hi;
    return 0.0f;
}

// A random whole-millimetre offset that keeps [lo, hi] + offset inside
// [-half, half]. The range is taken from the box itself, not from its width,
// so a mesh that is off-centre on its position still lands on the tray.
float randomOffset(float lo, float hi, float half, quint32 draw)
{
    const qint64 first = static_cast<qint64>(std::ceil(-half - lo));
    const qint64 last = static_cast<qint64>(std::floor(half - hi));
    if (last < first)
        return -(lo + hi) * 0.5f;  // no whole millimetre fits: centre it
    const quint64 span = static_cast<quint64>(last - first) + 1;
    return static_cast<float>(first + static_cast<qint64>(draw % span));
}

}  // namespace

OrvoInstancePlacer::RandomSource OrvoInstancePlacer::systemRandom()
{
    return [] { return QRandomGenerator::global()->generate(); };
}

bool OrvoInstancePlacer::overlaps(const OrvoBoundingBox& a, const OrvoBoundingBox& b)
{
    return std::min(a.xMax(), b.xMax()) >= std::max(a.xMin(), b.xMin())
           && std::min(a.yMax(), b.yMax()) >= std::max(a.yMin(), b.yMin())
           && std::min(a.zMax(), b.zMax()) >= std::max(a.zMin(), b.zMin());
}

bool OrvoInstancePlacer::isFree(const OrvoBoundingBox& candidate, const QList<OrvoBoundingBox>& obstacles)
{
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const OrvoBoundingBox& o) { return overlaps(o, candidate); });
}

bool OrvoInstancePlacer::insideTray(const OrvoBoundingBox& c, float halfW, float halfD)
{
    return c.xMax() <= halfW && c.xMin() >= -halfW && c.yMax() <= halfD && c.yMin() >= -halfD;
}

QVector2D OrvoInstancePlacer::centredInside(const OrvoBoundingBox& box, float halfW, float halfD)
{
    return QVector2D(shiftInside(box.xMin(), box.xMax(), halfW), shiftInside(box.yMin(), box.yMax(), halfD));
}

QVector2D OrvoInstancePlacer::randomSpot(const OrvoBoundingBox& box, float halfW, float halfD,
                                         const RandomSource& random)
{
    const quint32 r1 = random();
    const quint32 r2 = random();
    return QVector2D(randomOffset(box.xMin(), box.xMax(), halfW, r1),
                     randomOffset(box.yMin(), box.yMax(), halfD, r2));
}

QVector2D OrvoInstancePlacer::place(const OrvoBoundingBox& box, const QList<OrvoBoundingBox>& obstacles,
                                    const QVector3D& buildArea, const RandomSource& random)
{
    const float halfW = buildArea.x() * 0.5f;
    const float halfD = buildArea.y() * 0.5f;
    const float bw = box.xMax() - box.xMin();
    const float bd = box.yMax() - box.yMin();
    if (!box.valid() || buildArea.x() <= bw || buildArea.y() <= bd)
        return QVector2D(0.0f, 0.0f);
    if (obstacles.isEmpty())
        return centredInside(box, halfW, halfD);

    const bool heightFits = box.zMax() <= buildArea.z() && box.zMin() >= 0.0f;
    if (heightFits) {
        for (const OrvoBoundingBox& ob : obstacles) {
            const QVector3D c = ob.center();
            const std::array<QVector2D, 4> candidates = {
                QVector2D(ob.xMin() - (bw * 0.5f + kGap), c.y()),
                QVector2D(ob.xMax() + (bw * 0.5f + kGap), c.y()),
                QVector2D(c.x(), ob.yMax() + (bd * 0.5f + kGap)),
                QVector2D(c.x(), ob.yMin() - (bd * 0.5f + kGap)),
            };
            for (const QVector2D& spot : candidates) {
                const OrvoBoundingBox cand = moved(box, spot.x(), spot.y());
                if (insideTray(cand, halfW, halfD) && isFree(cand, obstacles))
                    return spot;
            }
        }
    }
    return randomSpot(box, halfW, halfD, random);
}
