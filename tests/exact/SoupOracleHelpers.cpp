// The test program's only CGAL surface-mesh translation unit.
#include "SoupOracle.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <array>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

namespace exact::test {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;
using SurfaceMesh = CGAL::Surface_mesh<Point>;
namespace PMP = CGAL::Polygon_mesh_processing;

bool edgesPairUp(const SoupMesh& soup)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (std::size_t t = 0; t < soup.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k)
            ++directed[{soup.indices[t + std::size_t(k)], soup.indices[t + std::size_t(k + 1) % 3]}];
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1)
            return false;
    }
    return true;
}

bool toSurfaceMesh(const SoupMesh& soup, SurfaceMesh& mesh)
{
    std::vector<Point> points;
    for (std::size_t i = 0; i < soup.coords.size(); i += 3)
        points.emplace_back(soup.coords[i], soup.coords[i + 1], soup.coords[i + 2]);
    std::vector<std::array<std::size_t, 3>> faces;
    for (std::size_t t = 0; t < soup.indices.size(); t += 3)
        faces.push_back({soup.indices[t], soup.indices[t + 1], soup.indices[t + 2]});
    if (!PMP::is_polygon_soup_a_polygon_mesh(faces))
        return false;
    PMP::polygon_soup_to_polygon_mesh(points, faces, mesh);
    return true;
}

}  // namespace

SurfaceReport inspectSoup(const SoupMesh& soup)
{
    SurfaceReport r;
    r.triangles = soup.indices.size() / 3;
    r.everyEdgeTwice = edgesPairUp(soup);
    if (soup.indices.empty()) {
        r.builds = r.closed = r.outward = true;
        return r;
    }
    SurfaceMesh mesh;
    r.builds = toSurfaceMesh(soup, mesh);
    if (!r.builds)
        return r;
    r.closed = CGAL::is_closed(mesh);
    r.selfIntersects = PMP::does_self_intersect(mesh);
    if (r.closed && !r.selfIntersects) {
        r.outward = PMP::is_outward_oriented(mesh);
        r.volume = PMP::volume(mesh);
    }
    return r;
}

bool cgalBooleanVolume(BoolOp op, const SoupMesh& a, const SoupMesh& b, double& volume)
{
    SurfaceMesh ma, mb, out, other;
    if (!toSurfaceMesh(a, ma) || !toSurfaceMesh(b, mb))
        return false;
    try {
        bool ok = false;
        switch (op) {
        case BoolOp::Union:
            ok = PMP::corefine_and_compute_union(ma, mb, out);
            break;
        case BoolOp::Difference:
            ok = PMP::corefine_and_compute_difference(ma, mb, out);
            break;
        case BoolOp::Intersection:
            ok = PMP::corefine_and_compute_intersection(ma, mb, out);
            break;
        case BoolOp::SymmetricDifference: {
            // Both differences; the surfaces together enclose both volumes.
            SurfaceMesh ca = ma, cb = mb;
            ok = PMP::corefine_and_compute_difference(ma, mb, out)
                 && PMP::corefine_and_compute_difference(cb, ca, other);
            if (ok)
                volume = PMP::volume(out) + PMP::volume(other);
            return ok;
        }
        }
        if (!ok)
            return false;
        volume = out.number_of_faces() ? PMP::volume(out) : 0.0;
        return true;
    } catch (...) {
        return false;
    }
}

bool cgalSuccessiveDifferenceVolume(const SoupMesh& model, const std::vector<SoupMesh>& tools, double& volume)
{
    SurfaceMesh current;
    if (!toSurfaceMesh(model, current))
        return false;
    try {
        for (const SoupMesh& tool : tools) {
            SurfaceMesh cutter, out;
            if (!toSurfaceMesh(tool, cutter) || !PMP::corefine_and_compute_difference(current, cutter, out))
                return false;
            current = std::move(out);
        }
    } catch (...) {
        return false;
    }
    volume = current.number_of_faces() ? PMP::volume(current) : 0.0;
    return true;
}

std::string describe(const SurfaceReport& r)
{
    std::ostringstream s;
    s << "triangles " << r.triangles << ", builds " << r.builds << ", closed " << r.closed << ", self-intersects "
      << r.selfIntersects << ", outward " << r.outward << ", edges paired " << r.everyEdgeTwice << ", volume "
      << r.volume;
    return s.str();
}

}  // namespace exact::test
