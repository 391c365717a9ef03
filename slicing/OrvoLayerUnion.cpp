/*
 * Computes the filled area of a layer's polygons and cuts them to a rectangle. Both operations
 * first convert millimetres to integer grid paths, let Clipper resolve overlaps by non-zero
 * winding, and convert the result back.
 */
#include "slicing/OrvoLayerUnion.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnionGridPerMm = 1e5;
// Far beyond any screen, and well inside the range Clipper computes exactly.
constexpr double kLimitMm = 1e6;

ClipperLib::cInt onGrid(double mm)
{
    // Rounds to the nearest grid step: 1.23456 mm becomes 123456. The clamp caps values at 1e11
    // steps, so the rounding cannot overflow.
    return ClipperLib::cInt(std::llround(std::clamp(mm, -kLimitMm, kLimitMm) * kUnionGridPerMm));
}

ClipperLib::Paths pathsOf(const LayerContours& polygons)
{
    ClipperLib::Paths paths;
    paths.reserve(std::size_t(polygons.size()));
    for (const QPolygonF& polygon : polygons) {
        ClipperLib::Path path;
        path.reserve(std::size_t(polygon.size()));
        for (const QPointF& p : polygon)
            if (std::isfinite(p.x()) && std::isfinite(p.y()))
                path.emplace_back(onGrid(p.x()), onGrid(p.y()));
        // Fewer than three points enclose no area, so such a path is dropped; the count is taken
        // after the points that are not finite are gone.
        if (path.size() > 2)
            paths.push_back(std::move(path));
    }
    return paths;
}

// A union without a clip path merges the subject with itself, so overlapping shells become
// separate boundaries that can be summed.
ClipperLib::Paths filled(const ClipperLib::Paths& subject)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctUnion, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return solution;
}

}  // namespace

double OrvoLayerUnion::area(const LayerContours& polygons)
{
    const ClipperLib::Paths subject = pathsOf(polygons);
    if (subject.empty())
        return 0.0;
    double sum = 0.0;
    // Clipper gives outer boundaries a positive area and holes a negative one, so the plain sum
    // subtracts the holes.
    for (const ClipperLib::Path& path : filled(subject))
        sum += ClipperLib::Area(path);
    // One square millimetre is 1e5 x 1e5 = 1e10 grid squares.
    return sum / (kUnionGridPerMm * kUnionGridPerMm);
}

LayerContours OrvoLayerUnion::clipped(const LayerContours& polygons, const QRectF& rect)
{
    const ClipperLib::Paths subject = pathsOf(polygons);
    if (subject.empty() || rect.isEmpty())
        return {};
    // Clipper closes the path itself, so the first corner is not repeated; the returned polygons
    // do not repeat theirs either.
    const ClipperLib::Path screen{{onGrid(rect.left()), onGrid(rect.top())},
                                  {onGrid(rect.right()), onGrid(rect.top())},
                                  {onGrid(rect.right()), onGrid(rect.bottom())},
                                  {onGrid(rect.left()), onGrid(rect.bottom())}};
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPath(screen, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperLib::ctIntersection, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    LayerContours result;
    result.reserve(qsizetype(solution.size()));
    for (const ClipperLib::Path& path : solution) {
        QPolygonF polygon;
        polygon.reserve(qsizetype(path.size()));
        for (const ClipperLib::IntPoint& p : path)
            polygon.append(QPointF(double(p.X) / kUnionGridPerMm, double(p.Y) / kUnionGridPerMm));
        result.append(std::move(polygon));
    }
    return result;
}
