/*
 * Turns the raw contours of one layer into the ones to be printed and adds their area to a running
 * sum. filter drives it: for a defective mesh closeGaps first joins open chains, then polygons
 * that are too small are dropped, and processPolygon cleans, scales and, where needed, offsets the
 * rest. The result is finally clipped to the printable area. filter resets joinTolerance on each
 * call and closeGaps raises it while it works, whereas areaSum grows from call to call, so one
 * object should not filter two layers at once.
 */
#include "slicing/OrvoLayerFilter.h"

#include "slicing/OrvoLayerCutter.h"
#include "slicing/OrvoLayerUnion.h"
#include "slicing/OrvoSlicingLog.h"

#include <QVector2D>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinArea = 1e-5;          // mm², smaller polygons are dropped
constexpr double kClosedGap = 1e-4;        // mm, |dx| + |dy| of a closed chain's ends
constexpr float kLastJoinTolerance = 1.0f;  // mm, chains still open after this stay open
constexpr double kGridPerMm = 100.0;       // offsets work on 0.01-mm integers
constexpr double kMiterLimit = 2.0;
constexpr double kArcTolerance = 0.25;
// Beyond this (mm) a point cannot be put on the integer grid; such contours
// lie far off any screen and are passed on for the clip to drop.
constexpr double kGridLimit = 1e12;

bool sameFloat(double a, double b)
{
    // The comparison is relative, about one part in 100000: 50.0 and 50.0004 count as equal, while
    // values near zero must lie much closer together.
    return qFuzzyCompare(float(a), float(b));
}

double gap(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y());
}

bool isClosedChain(const QPolygonF& chain)
{
    return chain.size() > 2 && gap(chain.constFirst(), chain.constLast()) < kClosedGap;
}

// Consecutive points that are equal in single precision.
QPolygonF withoutDuplicates(const QPolygonF& polygon)
{
    QPolygonF kept;
    kept.reserve(polygon.size());
    for (const QPointF& p : polygon) {
        // Compares with the last point kept, not the last one seen, so a run of tiny steps cannot
        // creep away unnoticed.
        if (!kept.isEmpty() && sameFloat(p.x(), kept.constLast().x()) && sameFloat(p.y(), kept.constLast().y()))
            continue;
        kept.append(p);
    }
    return kept;
}

// Inner points where the polygon goes straight on.
QPolygonF withoutCollinear(const QPolygonF& polygon)
{
    const qsizetype n = polygon.size();
    if (n < 3)
        return polygon;
    QPolygonF kept;
    kept.reserve(n);
    kept.append(polygon.constFirst());
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const QVector2D in = QVector2D(polygon[i] - polygon[i - 1]).normalized();
        const QVector2D out = QVector2D(polygon[i + 1] - polygon[i]).normalized();
        // Both directions have length 1, so this is the sine of the turn and the limit does not
        // depend on how long the segments are. In (0,0), (1,0), (2,0), (2,1) the point (1,0) goes
        // and (2,0) stays. The first and last points are kept even on a straight run, which leaves
        // the polygon's ends as they were.
        const float cross = in.x() * out.y() - in.y() * out.x();
        if (std::abs(cross) < 1e-5f)
            continue;
        kept.append(polygon[i]);
    }
    kept.append(polygon.constLast());
    return kept;
}

// Positive when b turns left from a, negative when it turns right.
double crossOf(const QPointF& a, const QPointF& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Open chains of a defective mesh, and how their ends meet at one tolerance.
class GapCloser
{
public:
    explicit GapCloser(const QList<QPolygonF>& chains) : m_chains(chains) {}

    // One pass; false when no link was used (the chains stay as they are).
    bool joinPass(float tolerance, LayerContours& closed);
    const QList<QPolygonF>& chains() const { return m_chains; }

private:
    struct Link
    {
        int source;  // its last point meets the target's first
        int target;
    };
    QList<Link> findLinks(float tolerance) const;
    static QList<Link> withoutAmbiguous(const QList<Link>& links, int chainCount);
    static QList<QList<int>> sequences(QList<Link> links);

    QList<QPolygonF> m_chains;
};

QList<GapCloser::Link> GapCloser::findLinks(float tolerance) const
{
    QList<Link> links;
    const int n = int(m_chains.size());
    for (int j = 0; j < n; ++j) {
        bool toJ = false;
        bool fromJ = false;
        // Starting after j visits each pair once and never links a chain to itself. Both links can
        // come from the same k, which makes the two chains a ring.
        for (int k = j + 1; k < n && !(toJ && fromJ); ++k) {
            if (!toJ && gap(m_chains[k].constLast(), m_chains[j].constFirst()) < tolerance) {
                links.append({k, j});
                toJ = true;
            }
            if (!fromJ && gap(m_chains[k].constFirst(), m_chains[j].constLast()) < tolerance) {
                links.append({j, k});
                fromJ = true;
            }
        }
    }
    return links;
}

// Drops every link of an end that has more than one candidate, rather than choosing between them.
// Links 0 to 1 and 0 to 2 both go, since chain 0 is the source twice. Each chain then has at most
// one successor and one predecessor, which sequences depends on.
QList<GapCloser::Link> GapCloser::withoutAmbiguous(const QList<Link>& links, int chainCount)
{
    QList<int> asSource(chainCount, 0);
    QList<int> asTarget(chainCount, 0);
    for (const Link& link : links) {
        ++asSource[link.source];
        ++asTarget[link.target];
    }
    QList<Link> kept;
    for (const Link& link : links) {
        if (asSource[link.source] > 1 || asTarget[link.target] >= 2)
            continue;
        kept.append(link);
    }
    return kept;
}

// Grows each sequence at both ends until no link fits, using up its own copy of the links. A ring
// shows up as a sequence that ends where it began: links 0 to 1, 1 to 2 and 2 to 0 give 0 1 2 0.
QList<QList<int>> GapCloser::sequences(QList<Link> links)
{
    QList<QList<int>> result;
    while (!links.isEmpty()) {
        QList<int> sequence{links.first().source, links.first().target};
        links.removeFirst();
        for (;;) {
            auto after = std::find_if(links.begin(), links.end(),
                                      [&](const Link& l) { return l.source == sequence.constLast(); });
            if (after != links.end()) {
                sequence.append(after->target);
                links.erase(after);
                continue;
            }
            auto before = std::find_if(links.begin(), links.end(),
                                       [&](const Link& l) { return l.target == sequence.constFirst(); });
            if (before != links.end()) {
                sequence.prepend(before->source);
                links.erase(before);
                continue;
            }
            break;
        }
        result.append(sequence);
    }
    return result;
}

bool GapCloser::joinPass(float tolerance, LayerContours& closed)
{
    const int n = int(m_chains.size());
    const QList<Link> links = withoutAmbiguous(findLinks(tolerance), n);
    if (links.isEmpty())
        return false;
    QList<bool> linked(n, false);
    for (const Link& link : links)
        linked[link.source] = linked[link.target] = true;
    QList<QPolygonF> open;
    for (const QList<int>& sequence : sequences(links)) {
        const bool cycle = sequence.size() > 1 && sequence.constFirst() == sequence.constLast();
        // A ring names its first chain twice, so the last entry is left out to avoid adding those
        // points again.
        const qsizetype used = cycle ? sequence.size() - 1 : sequence.size();
        QPolygonF joined;
        for (qsizetype i = 0; i < used; ++i)
            joined += m_chains[sequence[i]];
        if (cycle || (joined.size() >= 3 && gap(joined.constFirst(), joined.constLast()) < kClosedGap))
            closed.append(joined);
        else
            open.append(joined);
    }
    for (int c = 0; c < n; ++c) {
        if (!linked[c])
            open.append(m_chains[c]);
    }
    // Replaced only now, because the links and sequences index into the old list.
    m_chains = open;
    return true;
}

}  // namespace

LayerContours OrvoLayerFilter::closeGaps(const LayerContours& contours)
{
    LayerContours output;
    QList<QPolygonF> open;
    for (const QPolygonF& polygon : contours) {
        if (isClosedChain(polygon))
            output.append(polygon);
        else
            open.append(polygon);
    }
    GapCloser closer(open);
    while (!closer.chains().isEmpty()) {
        // A single chain has no partner left to join, so it is passed on open, as are chains that
        // remain beyond the last tolerance.
        if (joinTolerance > kLastJoinTolerance || closer.chains().size() == 1) {
            output.append(closer.chains());
            break;
        }
        closer.joinPass(joinTolerance, output);
        // Starting from 1e-5, the passes run at 1e-5, 1e-4, 0.001, 0.01, 0.1, 0.3 and 0.9; the
        // next value, 2.7, ends the loop. Narrow passes come first so that the closest ends are
        // joined before a wider tolerance brings in rival candidates. A pass without links changes
        // nothing and simply leads to the next.
        if (joinTolerance < 0.03f)
            joinTolerance *= 10.0f;
        else if (joinTolerance < 1.0f)
            joinTolerance *= 3.0f;
        else
            joinTolerance *= 1.5f;
    }
    return output;
}

LayerContours OrvoLayerFilter::filter(const LayerContours& contours, bool defective, int layer)
{
    // closeGaps leaves the tolerance raised, so without this reset the next defective layer would
    // start with a wide one.
    joinTolerance = 1e-5f;
    const LayerContours input = defective ? closeGaps(contours) : contours;
    LayerContours result;
    for (const QPolygonF& polygon : input) {
        if (polygon.size() <= 2)
            continue;
        // Measured before scaling and without regard to sign, so small holes are dropped like
        // small outer contours.
        if (std::abs(signedArea(polygon)) <= kMinArea)
            continue;
        processPolygon(polygon, layer, result);
    }
    // Support parts overlap (a joint in its head and column, a foot in the
    // base): their union is what prints, so an overlap cut at the screen's
    // edge stays filled and counts once. One polygon is its own union.
    if (supportPass && result.size() > 1)
        result = OrvoLayerUnion::clipped(result, printableArea());
    else
        clipToPrintableArea(result);
    // Taken after clipping, so only what lies within the printable area counts.
    areaSum += netArea(result);
    return result;
}

void OrvoLayerFilter::processPolygon(const QPolygonF& polygon, int layer, LayerContours& out) const
{
    // Duplicates must go first: a repeated point gives a step of length zero, which
    // withoutCollinear would take for going straight on, and a doubled corner would vanish.
    // Scaling comes before the offset, so the compensation is not scaled with the model.
    const QPolygonF cleaned = scaleTransform.map(withoutCollinear(withoutDuplicates(polygon)));
    if (supportPass || !compensates(layer)) {
        out.append(cleaned);
        return;
    }
    out.append(corrosionLayerPolygon(cleaned, layer));
}

// Decides whether a contour is offset at all; false also spares it the rounding to the 0.01-mm
// grid. With only bottom amounts set, just the early layers are offset. With only normal amounts
// set, the early layers are included when there are transition layers, since compensation then
// ramps between the two values.
bool OrvoLayerFilter::compensates(int layer) const
{
    const bool normalZero = std::abs(shrinkIn) < 1e-5f && std::abs(shrinkOut) < 1e-5f;
    const bool bottomZero = std::abs(shrinkInBottom) <= 1e-5f && std::abs(shrinkOutBottom) <= 1e-5f;
    const bool early = layer <= bottomLayers + transitionLayers;
    if (normalZero && bottomZero) {
        qCDebug(lcSlicing) << "**********no corrosionLayerPolygon**********";
        return false;
    }
    if (normalZero) {
        qCDebug(lcSlicing) << "**********corrosionLayerPolygon111111111111111111**********";
        return early;
    }
    if (!bottomZero) {
        qCDebug(lcSlicing) << "**********corrosionLayerPolygon222222222222222222**********";
        return true;
    }
    qCDebug(lcSlicing) << "**********corrosionLayerPolygon333333333333333333**********";
    return !early || transitionLayers > 0;
}

float OrvoLayerFilter::compensation(bool hole, int layer) const
{
    const float bottom = hole ? shrinkInBottom : shrinkOutBottom;
    const float normal = hole ? shrinkIn : shrinkOut;
    if (layer < bottomLayers)
        return bottom;
    if (layer >= bottomLayers + transitionLayers)
        return normal;
    // Steps evenly from bottom to normal without repeating either. With bottom 0.2, normal 0.05, 4
    // bottom and 2 transition layers, layer 4 gets 0.15, layer 5 gets 0.10 and layer 6 the normal
    // 0.05.
    return bottom - float(layer - bottomLayers + 1) * (bottom - normal) / float(transitionLayers + 1);
}

QList<QPolygonF> OrvoLayerFilter::corrosionLayerPolygon(const QPolygonF& polygon, int layer) const
{
    const bool hole = isHole(polygon);
    const float amount = compensation(hole, layer);
    // A positive amount removes material on both kinds of contour: 0.05 narrows a 10 mm outer
    // square to 9.9 and widens a 2 mm hole to 2.1. The result is a list because shrinking can
    // split a polygon or make it disappear.
    return offsetPolygon(polygon, hole ? amount : -amount, hole);
}

// Tells the direction of travel from the outermost points, where the outline cannot bend inwards.
// The square (0,0), (1,0), (1,1), (0,1) has its extremes at indices 0, 1 and 2 and turns left, so
// it is no hole; run the other way, it turns right and is one.
bool OrvoLayerFilter::isHole(const QPolygonF& polygon)
{
    const qsizetype n = polygon.size();
    if (n == 0)
        return false;
    qsizetype minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (qsizetype i = 1; i < n; ++i) {
        // Strict comparisons keep the first of equal points, so the repeated closing point is not
        // chosen in place of index 0.
        if (polygon[i].x() < polygon[minX].x()) minX = i;
        if (polygon[i].x() > polygon[maxX].x()) maxX = i;
        if (polygon[i].y() < polygon[minY].y()) minY = i;
        if (polygon[i].y() > polygon[maxY].y()) maxY = i;
    }
    QList<qsizetype> extremes{minX, maxX, minY, maxY};
    std::sort(extremes.begin(), extremes.end());
    extremes.erase(std::unique(extremes.begin(), extremes.end()), extremes.end());
    double turn = 1.0;
    if (extremes.size() >= 3) {
        const QPointF& a = polygon[extremes[0]];
        const QPointF& b = polygon[extremes[1]];
        const QPointF& c = polygon[extremes[2]];
        turn = crossOf(b - a, c - b);
    } else if (extremes.size() == 2 && n >= 3) {
        // The contour repeats its first point at its end, so index 0 follows n - 2.
        const qsizetype i = extremes[0];
        const QPointF& previous = polygon[i == 0 ? n - 2 : i - 1];
        const QPointF& next = polygon[i + 1];
        turn = crossOf(polygon[i] - previous, next - polygon[i]);
    }
    return turn < 0.0;
}

QList<QPolygonF> OrvoLayerFilter::offsetPolygon(const QPolygonF& polygon, double amount, bool hole)
{
    if (polygon.size() <= 2)
        return {polygon};
    // The negated test also catches undefined coordinates, which compare false with everything and
    // cannot be converted to integers.
    const auto offGrid = [](const QPointF& p) {
        return !(std::abs(p.x()) < kGridLimit && std::abs(p.y()) < kGridLimit);
    };
    if (std::any_of(polygon.begin(), polygon.end(), offGrid))
        return {polygon};
    ClipperLib::Path path;
    path.reserve(std::size_t(polygon.size()));
    // Rounds down on both sides of zero: 1.239 becomes 123 steps and -0.005 becomes -1.
    for (const QPointF& p : polygon)
        path.emplace_back(ClipperLib::cInt(std::floor(p.x() * kGridPerMm)),
                          ClipperLib::cInt(std::floor(p.y() * kGridPerMm)));
    ClipperLib::ClipperOffset offset(kMiterLimit, kArcTolerance);
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, amount * kGridPerMm);
    QList<QPolygonF> result;
    for (ClipperLib::Path& out : solution) {
        // The offset treats a lone closed path as an outer contour whichever way it runs, so a
        // hole is turned back to keep its negative area.
        if (hole)
            std::reverse(out.begin(), out.end());
        QPolygonF back;
        back.reserve(qsizetype(out.size()) + 1);
        for (const ClipperLib::IntPoint& p : out)
            back.append(QPointF(double(p.X) / kGridPerMm, double(p.Y) / kGridPerMm));
        // Clipper returns closed paths without repeating the first point, while isHole expects
        // contours that do.
        if (!back.isEmpty() && !OrvoLayerCutter::fuzzyEqual(back.constFirst(), back.constLast()))
            back.append(back.constFirst());
        result.append(back);
    }
    return result;
}

// Centred on the origin, in mm. A width of 2000 with a pixelSize of 50 gives 100 mm, from -50 to
// 50.
QRectF OrvoLayerFilter::printableArea() const
{
    const float w = float(double(width * pixelSize) / 1000.0);
    const float h = float(double(height * pixelSize) / 1000.0);
    return QRectF(-w / 2.0f, -h / 2.0f, w, h);
}

// Returns true if the contours were replaced. Those that already fit keep their exact points and
// skip the clipping.
bool OrvoLayerFilter::clipToPrintableArea(LayerContours& contours) const
{
    const QRectF area = printableArea();
    QRectF bounds;
    for (const QPolygonF& polygon : contours)
        bounds |= polygon.boundingRect();
    if (contours.isEmpty() || area.contains(bounds))
        return false;
    // Filled the way the layer image is (non-zero), so shells that overlap
    // stay whole where they are cut.
    contours = OrvoLayerUnion::clipped(contours, area);
    return true;
}

// Sums the cross products of neighbouring points: positive for a counter-clockwise polygon,
// negative for a clockwise one, 0 for an empty one. The wrap to index 0 closes the outline, and a
// repeated first point adds nothing.
float OrvoLayerFilter::signedArea(const QPolygonF& polygon)
{
    const qsizetype n = polygon.size();
    float sum = 0.0f;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        sum += float(a.x() * b.y() - b.x() * a.y());
    }
    return sum * 0.5f;
}

// Holes run the other way and subtract themselves: a 10 by 10 square with a 2 by 2 hole gives 96.
double OrvoLayerFilter::netArea(const LayerContours& contours)
{
    float total = 0.0f;
    for (const QPolygonF& polygon : contours)
        total += signedArea(polygon);
    return double(total);
}
