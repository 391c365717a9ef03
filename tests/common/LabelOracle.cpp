/*
 * Rebuilds a float triangle list as a CGAL mesh with exact coordinates and asks CGAL about
 * closure, self-intersection and volume. The CGAL checks all pass through toLabelMesh, and a list
 * it refuses gets the failing answer: not closed, self-intersecting, or NaN. everyEdgeTwice stands
 * apart and looks at the indices alone.
 */
#include "LabelOracle.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include <QSet>

#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace {

using LabelKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using LabelMesh = CGAL::Surface_mesh<LabelKernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

bool toLabelMesh(const LabelOracle::Solid& solid, LabelMesh& mesh)
{
    std::vector<LabelKernel::Point_3> points;
    for (const QVector3D& v : solid.vertices)
        points.emplace_back(double(v.x()), double(v.y()), double(v.z()));
    std::vector<std::array<std::size_t, 3>> faces;
    for (qsizetype i = 0; i + 2 < solid.indices.size(); i += 3)
        faces.push_back({solid.indices[i], solid.indices[i + 1], solid.indices[i + 2]});
    // polygon_soup_to_polygon_mesh requires this check to hold. It turns away lists whose edges or
    // orientations do not fit one surface mesh.
    if (!PMP::is_polygon_soup_a_polygon_mesh(faces))
        return false;
    PMP::polygon_soup_to_polygon_mesh(points, faces, mesh);
    return true;
}

}  // namespace

namespace LabelOracle {

bool everyEdgeTwice(const Solid& solid)
{
    QHash<QPair<std::uint32_t, std::uint32_t>, int> directed;
    for (qsizetype i = 0; i + 2 < solid.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k)
            ++directed[qMakePair(solid.indices[i + k], solid.indices[i + (k + 1) % 3])];
    }
    // A count of 2 means two triangles run along the edge the same way; a missing reverse means a
    // border. An empty list is no solid either.
    for (auto it = directed.cbegin(); it != directed.cend(); ++it) {
        if (it.value() != 1 || directed.value(qMakePair(it.key().second, it.key().first)) != 1)
            return false;
    }
    return !directed.isEmpty();
}

bool closedByCgal(const Solid& solid)
{
    LabelMesh mesh;
    return toLabelMesh(solid, mesh) && CGAL::is_closed(mesh);
}

bool selfIntersects(const Solid& solid)
{
    LabelMesh mesh;
    return !toLabelMesh(solid, mesh) || PMP::does_self_intersect(mesh);
}

double volume(const Solid& solid)
{
    LabelMesh mesh;
    // A volume is defined for a closed mesh only; it comes out negative when the triangles face
    // inward.
    if (!toLabelMesh(solid, mesh) || !CGAL::is_closed(mesh))
        return std::numeric_limits<double>::quiet_NaN();
    return CGAL::to_double(PMP::volume(mesh));
}

double booleanVolume(const Solid& a, const Solid& b, bool unite)
{
    LabelMesh first, second, out;
    if (!toLabelMesh(a, first) || !toLabelMesh(b, second))
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    // Corefinement changes its input meshes, which is why both are built afresh for this call. An
    // exception counts as a failed result.
    try {
        ok = unite ? PMP::corefine_and_compute_union(first, second, out)
                   : PMP::corefine_and_compute_difference(first, second, out);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        return std::numeric_limits<double>::quiet_NaN();
    return CGAL::to_double(PMP::volume(out));
}

}  // namespace LabelOracle
