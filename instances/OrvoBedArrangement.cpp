/*
 * Turns model snapshots into poses on a row of beds. Each model's vertices are projected onto the
 * bed plane, wrapped in a convex hull and rounded to a closed contour in whole µm. Contours too
 * large for the bed put their model beside it; the others go to OrvoArranger, whose translations
 * become positions in mm, with later bins shifted along x. `items` and `fitting` grow together,
 * since a placement names its model by index. A stop empties the result, so callers get no partial
 * arrangement.
 */
#include "instances/OrvoBedArrangement.h"

#include "instances/detail/OrvoInstancesLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double kBedPi = 3.14159265358979323846;

struct BedPoint
{
    double x;
    double y;
};

double bedCross(const BedPoint& a, const BedPoint& b, const BedPoint& p)
{
    // Positive when p lies left of the line from a to b, zero when on it: (0, 0), (1, 0) and (0,
    // 1) give 1.
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

std::vector<BedPoint> bedProjectedPoints(const ArrangeSnapshot& entry)
{
    std::vector<BedPoint> points;
    if (!entry.vertices)
        return points;
    // The translation column is never read, so the outline is relative to the model's origin and
    // the packer's translation can serve directly as its position.
    const QMatrix4x4 m = entry.linearPart();
    const double m00 = m(0, 0), m01 = m(0, 1), m02 = m(0, 2);
    const double m10 = m(1, 0), m11 = m(1, 1), m12 = m(1, 2);
    points.reserve(std::size_t(entry.vertices->size()));
    for (const QVector3D& v : *entry.vertices) {
        const double x = m00 * v.x() + m01 * v.y() + m02 * v.z();
        const double y = m10 * v.x() + m11 * v.y() + m12 * v.z();
        // A NaN would break the ordering that the later sort relies on.
        if (std::isfinite(x) && std::isfinite(y))
            points.push_back({x, y});
    }
    return points;
}

// Points strictly inside the polygon of the extreme points in x, y, x + y
// and x - y are off the hull: dropping them first leaves little to sort.
void bedDropInnerPoints(std::vector<BedPoint>& points)
{
    // The slots run counter-clockwise from the lowest y, which puts the polygon's inside on the
    // left of each edge, as the test below expects. `points` must not be empty.
    std::array<BedPoint, 8> e;
    e.fill(points.front());
    for (const BedPoint& p : points) {
        if (p.y < e[0].y) e[0] = p;
        if (p.x - p.y > e[1].x - e[1].y) e[1] = p;
        if (p.x > e[2].x) e[2] = p;
        if (p.x + p.y > e[3].x + e[3].y) e[3] = p;
        if (p.y > e[4].y) e[4] = p;
        if (p.x - p.y < e[5].x - e[5].y) e[5] = p;
        if (p.x < e[6].x) e[6] = p;
        if (p.x + p.y < e[7].x + e[7].y) e[7] = p;
    }
    std::vector<BedPoint> polygon;
    for (const BedPoint& p : e) {
        // One point can be extreme in several directions. Kept twice, it would form an edge of no
        // length, whose cross product of 0 makes every point count as outside.
        const bool repeat = !polygon.empty() && ((p.x == polygon.back().x && p.y == polygon.back().y) ||
                                                 (p.x == polygon.front().x && p.y == polygon.front().y));
        if (!repeat)
            polygon.push_back(p);
    }
    // Without a real polygon nothing is dropped; the hull comes out the same, only with more
    // points to sort.
    if (polygon.size() < 3)
        return;
    auto inside = [&polygon](const BedPoint& p) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            // Points on an edge count as outside, so the extreme corners themselves survive.
            if (bedCross(polygon[i], polygon[(i + 1) % polygon.size()], p) <= 0.0)
                return false;
        }
        return true;
    };
    points.erase(std::remove_if(points.begin(), points.end(), inside), points.end());
}

ArrangeBox bedBoxOf(const ArrangeContour& contour)
{
    // Starts inverted so that the first point sets all four sides.
    ArrangeBox box{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
                   std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()};
    for (const ArrangePoint& p : contour)
        box = box.united({p.x, p.y, p.x, p.y});
    return box;
}

double bedTwiceArea(const ArrangeContour& contour)
{
    double twice = 0.0;
    // Shoelace sum, positive for counter-clockwise contours: (0, 0), (2, 0), (2, 1) gives 2 for an
    // area of 1. With an empty contour j wraps around, but the loop is not entered.
    for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++)
        twice += double(contour[j].x) * double(contour[i].y) - double(contour[i].x) * double(contour[j].y);
    return twice;
}

}  // namespace

ArrangeBox OrvoBedArrangement::binOf(const QSizeF& bed)
{
    const double w = bed.width();
    const double d = bed.height();
    // Centred on the origin and cut towards zero, so the bin does not outgrow the bed: a width of
    // 200.001 mm gives -100000 to 100000.
    return {qint64(std::trunc(-w / 2.0 * 1000.0)), qint64(std::trunc(-d / 2.0 * 1000.0)),
            qint64(std::trunc(w / 2.0 * 1000.0)), qint64(std::trunc(d / 2.0 * 1000.0))};
}

QList<QPointF> OrvoBedArrangement::instanceFootprint(const ArrangeSnapshot& entry)
{
    std::vector<BedPoint> points = bedProjectedPoints(entry);
    if (points.size() < 3)
        return {};
    bedDropInnerPoints(points);
    std::sort(points.begin(), points.end(),
              [](const BedPoint& a, const BedPoint& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain: the lower chain forwards, the upper one backwards.
    std::vector<BedPoint> hull;
    hull.reserve(points.size() + 1);
    for (const BedPoint& p : points) {
        // Popping on zero as well removes the middle of three points in line: of (0, 0), (1, 0),
        // (2, 0) only the ends stay.
        while (hull.size() >= 2 && bedCross(hull[hull.size() - 2], hull.back(), p) <= 0.0)
            hull.pop_back();
        hull.push_back(p);
    }
    // Keeps the upper chain from popping the lower one: at least one upper point must have been
    // added before any can go.
    const std::size_t lower = hull.size() + 1;
    for (std::size_t i = points.size() - 1; i > 0; --i) {
        const BedPoint& p = points[i - 1];
        while (hull.size() >= lower && bedCross(hull[hull.size() - 2], hull.back(), p) <= 0.0)
            hull.pop_back();
        hull.push_back(p);
    }
    // The first corner comes twice; three distinct corners at least.
    if (hull.size() < 4)
        return {};
    QList<QPointF> footprint;
    footprint.reserve(qsizetype(hull.size()));
    for (const BedPoint& p : hull)
        footprint.append(QPointF(p.x, p.y));
    return footprint;
}

ArrangeContour OrvoBedArrangement::contourOf(const QList<QPointF>& footprint)
{
    ArrangeContour contour;
    constexpr double lowest = double(std::numeric_limits<qint32>::min());
    constexpr double highest = double(std::numeric_limits<qint32>::max());
    for (const QPointF& p : footprint) {
        const double x = std::floor(p.x() * 1000.0);
        const double y = std::floor(p.y() * 1000.0);
        // Written as a negated range test so that NaN is refused too. The limits keep the 32-bit
        // casts below defined.
        if (!(x >= lowest && x <= highest && y >= lowest && y <= highest))
            return {};
        const ArrangePoint point{qint64(qint32(x)), qint64(qint32(y))};
        // Rounding can merge neighbours: 1.0001 and 1.0009 mm both become 1000.
        if (contour.empty() || contour.back().x != point.x || contour.back().y != point.y)
            contour.push_back(point);
    }
    // The closing corner is taken off so that the count below sees distinct corners, and is put
    // back at the end.
    if (contour.size() > 1 && contour.front().x == contour.back().x && contour.front().y == contour.back().y)
        contour.pop_back();
    // A sliver may be flattened by the rounding; without a positive area there is nothing to pack.
    if (contour.size() < 3 || !(bedTwiceArea(contour) > 0.0))
        return {};
    contour.push_back(contour.front());
    return contour;
}

bool OrvoBedArrangement::fitsBed(const ArrangeContour& contour, const QSizeF& bed, double spacing)
{
    const ArrangeBox bin = binOf(bed);
    const ArrangeBox box = bedBoxOf(contour);
    // The spacing is taken off once per axis: a 200 mm bed with 5 mm spacing leaves 95000 + 100000
    // = 195000, so a box 195001 wide no longer fits.
    const qint64 roomX = qint64(std::trunc((bed.width() / 2.0 - spacing) * 1000.0)) - bin.minX;
    const qint64 roomY = qint64(std::trunc((bed.height() / 2.0 - spacing) * 1000.0)) - bin.minY;
    return std::max<qint64>(0, box.width() - roomX) + std::max<qint64>(0, box.depth() - roomY) <= 0;
}

InstancePose OrvoBedArrangement::besideBed(const ArrangeSnapshot& entry, const QSizeF& bed)
{
    // Stays 0 when the model has no finite vertex, which then places its origin at the gap.
    double lowestY = 0.0;
    bool any = false;
    if (entry.vertices) {
        const QMatrix4x4 m = entry.linearPart();
        for (const QVector3D& v : *entry.vertices) {
            const double y = double(m(1, 0)) * v.x() + double(m(1, 1)) * v.y() + double(m(1, 2)) * v.z();
            if (std::isfinite(y)) {
                lowestY = any ? std::min(lowestY, y) : y;
                any = true;
            }
        }
    }
    InstancePose pose = entry.pose();
    // Puts the model's lowest y exactly kBesideBedGap past the bed's edge: with a depth of 200 and
    // a lowest y of -30 the origin goes to 130 plus the gap.
    pose.position.setY(float(bed.height() / 2.0 + kBesideBedGap - lowestY));
    return pose;
}

void OrvoBedArrangement::storeArrangeResults(const OrvoArranger::Bin& bin, qint64 offsetX,
                                             const ArrangeSnapshotList& fitting, ResultMap& result)
{
    for (const OrvoArranger::Placement& placed : bin) {
        if (placed.item < 0 || placed.item >= fitting.size())
            continue;
        const ArrangeSnapshot& entry = fitting[placed.item];
        InstancePose pose;
        // Items are never turned; a product with the identity would still
        // change the rotation's last bits.
        pose.rotation = entry.rotation;
        if (placed.rotation != 0.0) {
            const float angle = float(placed.rotation * 180.0 / kBedPi);
            // Multiplied from the left, so the turn about the vertical axis comes after the
            // model's own rotation.
            pose.rotation = QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), angle) * entry.rotation;
        }
        // An offset of 240000 and a tx of -35500 give x 204.5. The height is kept, since packing
        // is flat.
        pose.position = QVector3D(float(double(offsetX + placed.tx) / 1000.0), float(double(placed.ty) / 1000.0),
                                  entry.position.z());
        result.insert(entry.instance, pose);
    }
}

bool OrvoBedArrangement::arrangeInstancesOnBed(const ArrangeSnapshotList& entries, const QSizeF& bed,
                                               ResultMap& result, double spacing,
                                               OrvoArranger::ProgressFunction progress,
                                               OrvoArranger::StopFunction stop)
{
    result.clear();
    const ArrangeBox bin = binOf(bed);
    if (bin.isEmpty()) {
        qCWarning(lcInstances) << "arrangement skipped: the printer has no build area";
        return false;
    }
    std::vector<ArrangeContour> items;
    ArrangeSnapshotList fitting;
    for (const ArrangeSnapshot& entry : entries) {
        // Footprints of large meshes take a while: a stop is heeded between them.
        if (stop && stop()) {
            result.clear();
            return false;
        }
        ArrangeContour contour = contourOf(instanceFootprint(entry));
        // A model without a usable outline gets no entry in the result, so callers must expect
        // missing keys.
        if (contour.empty())
            continue;
        if (!fitsBed(contour, bed, spacing)) {
            result.insert(entry.instance, besideBed(entry, bed));
            continue;
        }
        items.push_back(std::move(contour));
        fitting.append(entry);
    }
    std::unique_ptr<OrvoArranger> arranger =
        OrvoArranger::create(bin, qint64(std::trunc(spacing * 1000.0)), std::move(progress), stop);
    // The arranger is not null here, as the empty bin was turned away above.
    const std::vector<OrvoArranger::Bin> bins = items.empty() ? std::vector<OrvoArranger::Bin>()
                                                              : arranger->pack(items);
    // pack returns an empty list after a stop and also when nothing was placed; asking again tells
    // them apart. That is why `stop` was copied into the arranger and not moved.
    if (stop && stop()) {
        result.clear();
        return false;
    }
    // Bin 0 stays on the bed and bin k moves k steps along x, so bin 2 lands two steps away.
    const qint64 step = qint64(std::trunc(kBinStep * double(bin.width())));
    for (std::size_t k = 0; k < bins.size(); ++k)
        storeArrangeResults(bins[k], qint64(k) * step, fitting, result);
    return true;
}
