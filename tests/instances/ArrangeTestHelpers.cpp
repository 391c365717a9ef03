/*
 * Turns meshes into the snapshots the arranger takes, and judges what it returns by separate
 * geometry. Copies of a mesh share their vertices and normals and differ only by key, which is
 * also how a result is matched to its model. For a check, each footprint is moved to its resulting
 * pose and handed to Boost.Geometry, which finds outlines off the bed and the closest pair. A
 * plain row packing, fed with the sizes of the same footprints, gives a count to compare with.
 */
#include "ArrangeTestHelpers.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <cstdint>

namespace bg = boost::geometry;

namespace ArrangeTest {

namespace {

using OraclePoint = bg::model::d2::point_xy<double>;
using OraclePolygon = bg::model::polygon<OraclePoint, false>;  // counter-clockwise
using OracleBox = bg::model::box<OraclePoint>;

// bg::correct closes the ring and turns it counter-clockwise as the polygon type demands; the
// intersection and distance calls rely on both.
OraclePolygon oraclePolygonOf(const QList<QPointF>& outline)
{
    OraclePolygon polygon;
    for (const QPointF& p : outline)
        bg::append(polygon.outer(), OraclePoint(p.x(), p.y()));
    bg::correct(polygon);
    return polygon;
}

}  // namespace

// One flat normal per triangle, repeated for its three corners, so the list runs along the indices
// and not the vertices: 8 vertices and 12 triangles give 36 normals. Indices left over after the
// last whole triangle are ignored.
QList<QVector3D> cornerNormals(const MeshFileHelpers::IndexedMesh& mesh)
{
    QList<QVector3D> normals;
    for (qsizetype t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const QVector3D& a = mesh.vertices[mesh.indices[t]];
        const QVector3D& b = mesh.vertices[mesh.indices[t + 1]];
        const QVector3D& c = mesh.vertices[mesh.indices[t + 2]];
        const QVector3D n = QVector3D::crossProduct(b - a, c - a).normalized();
        normals << n << n << n;
    }
    return normals;
}

ArrangeSnapshot snapshotOf(const MeshFileHelpers::IndexedMesh& mesh, OrvoModelInstance* key,
                           const QVector3D& position, const QQuaternion& rotation, const QVector3D& scale,
                           int mirrorFlags)
{
    ArrangeSnapshot snapshot;
    snapshot.instance = key;
    snapshot.position = position;
    snapshot.rotation = rotation;
    snapshot.scale = scale;
    snapshot.mirrorFlags = mirrorFlags;
    snapshot.vertices = QSharedPointer<const QList<QVector3D>>::create(mesh.vertices);
    snapshot.normals = QSharedPointer<const QList<QVector3D>>::create(cornerNormals(mesh));
    return snapshot;
}

// Made-up addresses 16 bytes apart, so copy 2 has key 0x1020. They serve only for comparison and
// lookup; no object lies behind them.
OrvoModelInstance* copyKey(int i)
{
    return reinterpret_cast<OrvoModelInstance*>(std::uintptr_t(0x1000 + 16 * i));
}

ArrangeSnapshotList copiesOf(const MeshFileHelpers::IndexedMesh& mesh, int count)
{
    ArrangeSnapshotList copies;
    // The lists are built once and shared by the copies through their shared pointers, so many
    // copies of a large mesh cost little.
    const ArrangeSnapshot first = snapshotOf(mesh, copyKey(0));
    for (int i = 0; i < count; ++i) {
        ArrangeSnapshot copy = first;
        copy.instance = copyKey(i);
        copies.append(copy);
    }
    return copies;
}

OrvoBedArrangement::ResultMap posesOf(const ArrangeSnapshotList& entries)
{
    OrvoBedArrangement::ResultMap poses;
    for (const ArrangeSnapshot& entry : entries)
        poses.insert(entry.instance, entry.pose());
    return poses;
}

// The pose goes into a copy of the snapshot before the footprint is taken, because the rotation
// shapes the outline. The footprint leaves the position out, so that is added afterwards.
QList<QPointF> placedOutline(const ArrangeSnapshot& entry, const OrvoBedArrangement::ResultMap& result)
{
    ArrangeSnapshot placed = entry;
    if (result.contains(entry.instance)) {
        placed.position = result.value(entry.instance).position;
        placed.rotation = result.value(entry.instance).rotation;
    }
    QList<QPointF> outline = OrvoBedArrangement::instanceFootprint(placed);
    for (QPointF& p : outline)
        p += QPointF(placed.position.x(), placed.position.y());
    return outline;
}

OracleReport checkPlacement(const ArrangeSnapshotList& entries, const OrvoBedArrangement::ResultMap& result,
                            const QSizeF& bed)
{
    OracleReport report;
    const OracleBox bedBox(OraclePoint(-bed.width() / 2, -bed.height() / 2),
                           OraclePoint(bed.width() / 2, bed.height() / 2));
    // Later bins start 1.2 bed widths to +X and models beside the bed beyond
    // its +Y edge: only the first bin is judged.
    std::vector<std::pair<int, OraclePolygon>> placed;
    for (int i = 0; i < entries.size(); ++i) {
        if (!result.contains(entries[i].instance))
            continue;
        const QVector3D at = result.value(entries[i].instance).position;
        // Goes by the model's position, not its outline. On a 192 mm wide bed the limit is 115.2
        // mm, between the bed's edge at 96 and the next bin's centre at 230.4.
        if (at.y() > bed.height() / 2 || at.x() > 0.6 * bed.width())
            continue;
        placed.emplace_back(i, oraclePolygonOf(placedOutline(entries[i], result)));
        ++report.placed;
        // A convex outline lies within the bed when all its corners do.
        const auto& corners = placed.back().second.outer();
        if (!std::all_of(corners.begin(), corners.end(), [&](const OraclePoint& p) { return bg::covered_by(p, bedBox); }))
            ++report.outsideBed;
    }
    for (std::size_t a = 0; a < placed.size(); ++a) {
        for (std::size_t b = a + 1; b < placed.size(); ++b) {
            // Outlines that overlap or merely touch count as a gap of 0. With fewer than two
            // placed outlines the loops leave smallestGap at its initial 1e300.
            const double gap = bg::intersects(placed[a].second, placed[b].second)
                ? 0.0
                : bg::distance(placed[a].second, placed[b].second);
            if (gap < report.smallestGap) {
                report.smallestGap = gap;
                report.worst = QStringLiteral("models %1 and %2").arg(placed[a].first).arg(placed[b].first);
            }
        }
    }
    return report;
}

// Half the spacing stays free at each edge, so the bed loses one whole spacing in each direction.
// Boxes of 30 x 20 mm at 2 mm on a 192 x 120 mm bed have 190 x 118 mm: the sixth box of a row ends
// at 160 + 30 = 190, the fifth row at 88 + 20 = 108, which makes 30 boxes.
int shelfPackCount(const std::vector<QSizeF>& boxes, const QSizeF& bed, double spacing)
{
    double x = 0.0;
    double rowY = 0.0;
    double rowDepth = 0.0;
    int count = 0;
    const double width = bed.width() - spacing;
    const double depth = bed.height() - spacing;
    for (const QSizeF& box : boxes) {
        // A box too large for the empty bed is skipped without ending the packing.
        if (box.width() > width || box.height() > depth)
            continue;
        if (x + box.width() > width) {
            rowY += rowDepth + spacing;
            x = 0.0;
            rowDepth = 0.0;
        }
        // The first box without room in depth ends the count; smaller ones after it are not tried,
        // since the order is given.
        if (rowY + box.height() > depth)
            break;
        x += box.width() + spacing;
        rowDepth = std::max(rowDepth, box.height());
        ++count;
    }
    return count;
}

// Models with an empty footprint are left out, so the list can be shorter than the entries and its
// indices need not match theirs.
std::vector<QSizeF> footprintSizes(const ArrangeSnapshotList& entries)
{
    std::vector<QSizeF> sizes;
    for (const ArrangeSnapshot& entry : entries) {
        const QList<QPointF> outline = OrvoBedArrangement::instanceFootprint(entry);
        if (outline.isEmpty())
            continue;
        double x0 = outline[0].x(), x1 = x0, y0 = outline[0].y(), y1 = y0;
        for (const QPointF& p : outline) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        sizes.emplace_back(x1 - x0, y1 - y0);
    }
    return sizes;
}

}  // namespace ArrangeTest
