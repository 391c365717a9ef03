// The test program's only CGAL surface-mesh translation unit.
#include "SoupOracle.h"

#include "exact/FloatNarrowing.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/box_intersection_d.h>
#include <CGAL/intersections.h>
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
using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using ExactMesh = CGAL::Surface_mesh<ExactKernel::Point_3>;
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

template <class Mesh>
bool toSurfaceMesh(const SoupMesh& soup, Mesh& mesh)
{
    using P = typename boost::property_traits<typename boost::property_map<Mesh, CGAL::vertex_point_t>::type>::value_type;
    std::vector<P> points;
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

namespace {

double volumeToDouble(double v)
{
    return v;
}

// An exact kernel's number, rounded once from its exact value.
template <class FT>
double volumeToDouble(const FT& v)
{
    return CGAL::to_double(CGAL::exact(v));
}

// The volume of CGAL's corefinement of the two soups, in either kernel.
template <class Mesh>
bool corefinedVolume(BoolOp op, const SoupMesh& a, const SoupMesh& b, double& volume)
{
    Mesh ma, mb, out, other;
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
            Mesh ca = ma, cb = mb;
            ok = PMP::corefine_and_compute_difference(ma, mb, out)
                 && PMP::corefine_and_compute_difference(cb, ca, other);
            if (ok)
                volume = volumeToDouble(PMP::volume(out) + PMP::volume(other));
            return ok;
        }
        }
        if (!ok)
            return false;
        volume = out.number_of_faces() ? volumeToDouble(PMP::volume(out)) : 0.0;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool cgalBooleanVolume(BoolOp op, const SoupMesh& a, const SoupMesh& b, double& volume)
{
    return corefinedVolume<SurfaceMesh>(op, a, b, volume);
}

bool cgalExactBooleanVolume(BoolOp op, const SoupMesh& a, const SoupMesh& b, double& volume)
{
    return corefinedVolume<ExactMesh>(op, a, b, volume);
}

StoredReport inspectStored(const SoupMesh& soup)
{
    using EP = ExactKernel::Point_3;
    StoredReport r;
    std::vector<EP> points;
    std::vector<Point> approx;
    for (std::size_t i = 0; i < soup.coords.size(); i += 3) {
        const double p[3] = {exact::nearestFloat(soup.coords[i]), exact::nearestFloat(soup.coords[i + 1]),
                             exact::nearestFloat(soup.coords[i + 2])};
        points.emplace_back(p[0], p[1], p[2]);
        approx.emplace_back(p[0], p[1], p[2]);
    }
    using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 3, std::size_t>;
    std::vector<Box> boxes;
    std::vector<ExactKernel::Triangle_3> triangles;
    for (std::size_t t = 0; t < soup.indices.size(); t += 3) {
        const std::size_t v[3] = {soup.indices[t], soup.indices[t + 1], soup.indices[t + 2]};
        const auto at = [&](std::size_t i) { return Point(soup.coords[3 * i], soup.coords[3 * i + 1], soup.coords[3 * i + 2]); };
        if (CGAL::collinear(at(v[0]), at(v[1]), at(v[2]))) {
            ++r.zeroArea;
            continue;
        }
        if (CGAL::collinear(approx[v[0]], approx[v[1]], approx[v[2]]))
            continue;
        triangles.emplace_back(points[v[0]], points[v[1]], points[v[2]]);
        const auto box = approx[v[0]].bbox() + approx[v[1]].bbox() + approx[v[2]].bbox();
        boxes.emplace_back(box, triangles.size() - 1);
    }
    const auto isCorner = [](const EP& p, const ExactKernel::Triangle_3& t) {
        return p == t.vertex(0) || p == t.vertex(1) || p == t.vertex(2);
    };
    CGAL::box_self_intersection_d(boxes.begin(), boxes.end(), [&](const Box& x, const Box& y) {
        const auto& s = triangles[x.info()];
        const auto& t = triangles[y.info()];
        const auto hit = CGAL::intersection(s, t);
        if (!hit)
            return;
        const auto shared = [&](const EP& p) { return isCorner(p, s) && isCorner(p, t); };
        if (const EP* p = boost::get<EP>(&*hit)) {
            if (shared(*p))
                return;
        } else if (const auto* seg = boost::get<ExactKernel::Segment_3>(&*hit)) {
            if (shared(seg->source()) && shared(seg->target()))
                return;
        }
        ++r.crossings;
    });
    return r;
}

namespace {

template <class Mesh>
bool successiveDifferenceVolume(const SoupMesh& model, const std::vector<SoupMesh>& tools, double& volume)
{
    Mesh current;
    if (!toSurfaceMesh(model, current))
        return false;
    try {
        for (const SoupMesh& tool : tools) {
            Mesh cutter, out;
            if (!toSurfaceMesh(tool, cutter) || !PMP::corefine_and_compute_difference(current, cutter, out))
                return false;
            current = std::move(out);
        }
    } catch (...) {
        return false;
    }
    volume = current.number_of_faces() ? volumeToDouble(PMP::volume(current)) : 0.0;
    return true;
}

}  // namespace

bool cgalSuccessiveDifferenceVolume(const SoupMesh& model, const std::vector<SoupMesh>& tools, double& volume)
{
    return successiveDifferenceVolume<SurfaceMesh>(model, tools, volume);
}

bool cgalExactSuccessiveDifferenceVolume(const SoupMesh& model, const std::vector<SoupMesh>& tools, double& volume)
{
    return successiveDifferenceVolume<ExactMesh>(model, tools, volume);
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
