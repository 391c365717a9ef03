#include "instances/OrvoInstancePlacer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Rounding slack, so that a spot computed to keep exactly the gap counts as keeping it.
constexpr float kSlack = 1e-3f;
// The fine search over the tray tests at most about this many spots.
constexpr double kMaxGridSpots = 40000.0;

// Where the model may go without hitting one obstacle, and the quick box test
// in front of the exact one.
struct Obstacle
{
    OrvoFootprint forbidden;
    float xMin, yMin, xMax, yMax;
};

bool clearOf(const Obstacle& o, const QVector2D& t)
{
    const float reach = OrvoInstancePlacer::kGap - kSlack;
    if (t.x() <= o.xMin - reach || t.x() >= o.xMax + reach || t.y() <= o.yMin - reach || t.y() >= o.yMax + reach)
        return true;
    return o.forbidden.distanceTo(t) >= reach;
}

class Search
{
public:
    Search(const OrvoFootprint& model, const QList<OrvoFootprint>& obstacles, const QVector3D& area)
        : m_model(model), m_halfW(area.x() * 0.5f), m_halfD(area.y() * 0.5f)
    {
        m_obstacles.reserve(std::size_t(obstacles.size()));
        for (const OrvoFootprint& o : obstacles) {
            OrvoFootprint forbidden = OrvoFootprint::forbiddenOffsets(o, model);
            if (forbidden.isEmpty())
                continue;
            const Obstacle entry{forbidden, forbidden.xMin(), forbidden.yMin(), forbidden.xMax(), forbidden.yMax()};
            m_obstacles.push_back(entry);
        }
    }

    bool fitsTray() const
    {
        return m_model.xMax() - m_model.xMin() < 2.0f * m_halfW && m_model.yMax() - m_model.yMin() < 2.0f * m_halfD;
    }

    bool onTray(const QVector2D& t) const
    {
        return m_model.xMax() + t.x() <= m_halfW && m_model.xMin() + t.x() >= -m_halfW
               && m_model.yMax() + t.y() <= m_halfD && m_model.yMin() + t.y() >= -m_halfD;
    }

    bool isFree(const QVector2D& t) const
    {
        return std::all_of(m_obstacles.begin(), m_obstacles.end(), [&](const Obstacle& o) { return clearOf(o, t); });
    }

    // Left of, right of, behind and in front of each obstacle, box to box
    // with the gap, the first free one in that order.
    bool besideAnObstacle(const QList<OrvoFootprint>& obstacles, QVector2D& spot) const
    {
        const float gap = OrvoInstancePlacer::kGap;
        const QVector2D mc = m_model.centre();
        for (const OrvoFootprint& ob : obstacles) {
            const QVector2D c = ob.centre();
            const std::array<QVector2D, 4> candidates = {
                QVector2D(ob.xMin() - gap - m_model.xMax(), c.y() - mc.y()),
                QVector2D(ob.xMax() + gap - m_model.xMin(), c.y() - mc.y()),
                QVector2D(c.x() - mc.x(), ob.yMax() + gap - m_model.yMin()),
                QVector2D(c.x() - mc.x(), ob.yMin() - gap - m_model.yMax()),
            };
            for (const QVector2D& t : candidates) {
                if (onTray(t) && isFree(t)) {
                    spot = t;
                    return true;
                }
            }
        }
        return false;
    }

    // Every spot of a grid over the tray (whole millimetres where the tray is
    // small enough), nearest to the tray centre first.
    bool anywhereOnTray(QVector2D& spot) const
    {
        const std::vector<float> xs = steps(-m_halfW - m_model.xMin(), m_halfW - m_model.xMax());
        const std::vector<float> ys = steps(-m_halfD - m_model.yMin(), m_halfD - m_model.yMax());
        std::vector<QVector2D> spots;
        spots.reserve(xs.size() * ys.size());
        for (float x : xs) {
            for (float y : ys)
                spots.emplace_back(x, y);
        }
        const QVector2D mc = m_model.centre();
        std::stable_sort(spots.begin(), spots.end(), [&](const QVector2D& a, const QVector2D& b) {
            return (a + mc).lengthSquared() < (b + mc).lengthSquared();
        });
        for (const QVector2D& t : spots) {
            if (isFree(t)) {
                spot = t;
                return true;
            }
        }
        return false;
    }

    // Right of everything the obstacles cover, centred on it in y: clear of
    // every obstacle by the gap whatever the tray.
    QVector2D besideUsedArea(const QList<OrvoFootprint>& obstacles) const
    {
        float xMax = obstacles.front().xMax();
        float yMin = obstacles.front().yMin();
        float yMax = obstacles.front().yMax();
        for (const OrvoFootprint& o : obstacles) {
            if (o.isEmpty())
                continue;
            xMax = std::max(xMax, o.xMax());
            yMin = std::min(yMin, o.yMin());
            yMax = std::max(yMax, o.yMax());
        }
        const float gap = OrvoInstancePlacer::kGap;
        return QVector2D(xMax + gap + kSlack - m_model.xMin(), (yMin + yMax) * 0.5f - m_model.centre().y());
    }

private:
    std::vector<float> steps(float lo, float hi) const
    {
        const double w = std::max(0.0, double(2.0f * m_halfW - (m_model.xMax() - m_model.xMin())));
        const double d = std::max(0.0, double(2.0f * m_halfD - (m_model.yMax() - m_model.yMin())));
        const double step = std::max(1.0, std::ceil(std::sqrt((w + 1.0) * (d + 1.0) / kMaxGridSpots)));
        std::vector<float> out;
        const double first = std::ceil(lo);
        for (double v = first; v <= hi; v += step)
            out.push_back(float(v));
        // The tray's edges themselves, where a whole millimetre would not reach.
        if (out.empty() || out.front() > lo)
            out.insert(out.begin(), lo);
        if (out.back() < hi)
            out.push_back(hi);
        return out;
    }

    const OrvoFootprint& m_model;
    float m_halfW;
    float m_halfD;
    std::vector<Obstacle> m_obstacles;
};

// The least move that brings the model inside the tray; it must fit.
QVector2D centredInside(const OrvoFootprint& model, const QVector3D& area)
{
    const auto shift = [](float lo, float hi, float half) {
        if (lo < -half)
            return -half - lo;
        if (hi > half)
            return half - hi;
        return 0.0f;
    };
    return QVector2D(shift(model.xMin(), model.xMax(), area.x() * 0.5f),
                     shift(model.yMin(), model.yMax(), area.y() * 0.5f));
}

bool usable(const QVector3D& area)
{
    return std::isfinite(area.x()) && std::isfinite(area.y()) && area.x() > 0.0f && area.y() > 0.0f;
}

}  // namespace

bool OrvoInstancePlacer::keepsGap(const OrvoFootprint& a, const OrvoFootprint& b)
{
    return OrvoFootprint::distance(a, b) >= kGap - kSlack;
}

OrvoInstancePlacer::Spot OrvoInstancePlacer::place(const OrvoFootprint& model, const QList<OrvoFootprint>& obstacles,
                                                   const QVector3D& buildArea)
{
    QList<OrvoFootprint> present;
    for (const OrvoFootprint& o : obstacles) {
        if (!o.isEmpty())
            present.append(o);
    }
    if (model.isEmpty())
        return Spot{};
    const Search search(model, present, buildArea);
    const bool fits = usable(buildArea) && search.fitsTray();
    // Alone on the tray nothing can be hit; one too big for it stays centred.
    if (present.isEmpty())
        return Spot{fits ? centredInside(model, buildArea) : QVector2D(), true};
    QVector2D spot;
    if (fits
        && (search.besideAnObstacle(present, spot) || search.anywhereOnTray(spot)))
        return Spot{spot, true};
    return Spot{search.besideUsedArea(present), false};
}
