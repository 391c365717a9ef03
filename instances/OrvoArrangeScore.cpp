/*
 * Rates candidate positions against a snapshot of the pile. beforePacking replaces that snapshot
 * before each item, and the const scoring methods only read it. objectFunction adds an overhang
 * penalty to arrangeScore, which chooses between distance to the big items, a tight wrap for the
 * last item, and a mix of distance, density and alignment. Lengths are divided by the square root
 * of the bed's area, so the weights work alike on beds of different size.
 */
#include "instances/OrvoArrangeScore.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using ScorePoint = bg::model::d2::point_xy<double>;
using ScoreBox = bg::model::box<ScorePoint>;
using ScoreEntry = std::pair<ScoreBox, std::size_t>;
using ScoreTree = bgi::rtree<ScoreEntry, bgi::rstar<16, 4>>;

ScoreBox scoreBoxOf(const ArrangeBox& b)
{
    return ScoreBox(ScorePoint(double(b.minX), double(b.minY)), ScorePoint(double(b.maxX), double(b.maxY)));
}

template <typename Box>
ArrangeBox arrangeBoxOf(const Box& b)
{
    return {qint64(bg::get<bg::min_corner, 0>(b)), qint64(bg::get<bg::min_corner, 1>(b)),
            qint64(bg::get<bg::max_corner, 0>(b)), qint64(bg::get<bg::max_corner, 1>(b))};
}

double scoreDistance(const ArrangePoint& a, const ArrangePoint& b)
{
    const double dx = double(a.x) - double(b.x);
    const double dy = double(a.y) - double(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

double boxArea(const ArrangeBox& b)
{
    return double(b.width()) * double(b.depth());
}

}  // namespace

// Entries pair a box with its index in the packed list, which is also its index in m_areas. Big
// items are in both trees.
struct OrvoArrangeScore::Trees
{
    ScoreTree big;
    ScoreTree all;
};

OrvoArrangeScore::OrvoArrangeScore(const ArrangeBox& bin)
    : m_bin(bin),
      m_binArea(double(bin.width()) * double(bin.depth())),
      m_norm(std::sqrt(m_binArea)),
      m_trees(std::make_unique<Trees>())
{
    // The scores divide by m_norm, so the bin must have an area.
    Q_ASSERT(!bin.isEmpty());
}

OrvoArrangeScore::~OrvoArrangeScore() = default;

void OrvoArrangeScore::beforePacking(std::vector<ArrangeContour> mergedPile, const std::vector<PackedItem>& packed,
                                     std::size_t remaining)
{
    m_pile = std::move(mergedPile);
    m_remaining = remaining;
    m_hasPile = false;
    for (const ArrangeContour& contour : m_pile) {
        for (const ArrangePoint& p : contour) {
            const ArrangeBox point{p.x, p.y, p.x, p.y};
            // The first point replaces the box left from the previous item; uniting with that one
            // would keep its old extent.
            m_pileBox = m_hasPile ? m_pileBox.united(point) : point;
            m_hasPile = true;
        }
    }
    m_trees->big.clear();
    m_trees->all.clear();
    m_areas.clear();
    for (std::size_t k = 0; k < packed.size(); ++k) {
        m_areas.push_back(packed[k].area);
        const ScoreEntry entry(scoreBoxOf(packed[k].box), k);
        if (isBig(packed[k].area))
            m_trees->big.insert(entry);
        m_trees->all.insert(entry);
    }
}

double OrvoArrangeScore::objectFunction(const Candidate& candidate) const
{
    const auto [score, full] = arrangeScore(candidate, m_bin.centre());
    // Only the excess counts, so spare depth can't make up for missing width. A union 300 too wide
    // and 100 too deep adds 400 * 400 = 160000, far above the normalised terms.
    const double over = double(std::max<qint64>(0, full.width() - m_bin.width())) +
                        double(std::max<qint64>(0, full.depth() - m_bin.depth()));
    return score + over * over;
}

std::pair<double, ArrangeBox> OrvoArrangeScore::arrangeScore(const Candidate& candidate,
                                                              const ArrangePoint& binCentre) const
{
    const ArrangeBox& ib = candidate.box;
    const ArrangeBox full = m_hasPile ? ib.united(m_pileBox) : ib;
    const bool big = isBig(candidate.area);
    // With a big item placed, a small one is rated by its distance to the big items' common centre
    // alone; until then it takes the full rating below.
    if (!big && !m_trees->big.empty()) {
        const ArrangeBox bigBox = arrangeBoxOf(m_trees->big.bounds());
        return {scoreDistance(ib.centre(), bigBox.centre()) / m_norm, full};
    }
    const ArrangePoint g = full.centre();
    const ArrangePoint anchors[] = {{ib.minX, ib.minY}, {ib.maxX, ib.maxY}, ib.centre(), {ib.minX, ib.maxY},
                                    {ib.maxX, ib.minY}};
    double dmin = std::numeric_limits<double>::max();
    for (const ArrangePoint& anchor : anchors)
        dmin = std::min(dmin, scoreDistance(g, anchor));
    // With m_norm 200000, a dmin of 50000 and 100000 to the bed centre, this is 0.8 * 0.25 + 0.2 *
    // 0.5 = 0.3.
    const double dist = 0.8 * dmin / m_norm + 0.2 * scoreDistance(ib.centre(), binCentre) / m_norm;
    if (m_remaining == 0)
        return {lastItemScore(candidate, full), full};
    // Equals the square root of the common box's share of the bed: a quarter of the bed gives 0.5.
    const double density = std::sqrt((double(full.depth()) / m_norm) * (double(full.width()) / m_norm));
    bool found = false;
    const double alignment = alignmentOf(candidate, big, found);
    const double score = found ? 0.4 * dist + 0.4 * density + 0.2 * alignment : 0.5 * dist + 0.5 * density;
    return {score, full};
}

double OrvoArrangeScore::alignmentOf(const Candidate& candidate, bool big, bool& found) const
{
    const ScoreTree& tree = big ? m_trees->big : m_trees->all;
    // 1.0 is the worst value and stays when the neighbours have other areas; `found` is still set
    // then, so such a neighbour costs the full 0.2.
    double alignment = 1.0;
    found = false;
    const double a = candidate.area;
    for (auto it = tree.qbegin(bgi::intersects(scoreBoxOf(candidate.box))); it != tree.qend(); ++it) {
        found = true;
        const double ak = m_areas[it->second];
        // Nearly equal areas count as identical parts. Two 100 by 50 parts flush on their long
        // sides fill a 100 by 100 box and give 0; shifted by 50 they need 150 by 100 and give
        // 0.33.
        if (std::fabs(1.0 - ak / a) < 1e-6) {
            const ArrangeBox united = arrangeBoxOf(it->first).united(candidate.box);
            alignment = std::min(alignment, 1.0 - (a + ak) / boxArea(united));
        }
    }
    return alignment;
}

double OrvoArrangeScore::lastItemScore(const Candidate& candidate, const ArrangeBox& full) const
{
    bg::model::multi_point<ScorePoint> points;
    for (const ArrangeContour& contour : m_pile) {
        for (const ArrangePoint& p : contour)
            bg::append(points, ScorePoint(double(p.x), double(p.y)));
    }
    if (candidate.outline) {
        for (const ArrangePoint& p : *candidate.outline)
            bg::append(points, ScorePoint(double(p.x), double(p.y)));
    }
    bg::model::polygon<ScorePoint> hull;
    bg::convex_hull(points, hull);
    const double perimeter = bg::perimeter(hull);
    // Averages the perimeters of box and hull, so of two equal boxes the one with the tighter hull
    // wins. A 100 by 50 box with a hull perimeter of 260 and m_norm 200 gives 0.75 + 0.65 = 1.4.
    return 0.5 * (2.0 * double(full.width() + full.depth())) / m_norm + 0.5 * perimeter / m_norm;
}
