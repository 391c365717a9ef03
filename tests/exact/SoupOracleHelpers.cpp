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

#include <algorithm>
#include <array>
#include <cstdint>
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

// The soup's directed edges, each packed as its first corner's index above its
// second's, in order: flat arrays keep the judges' allocations few, which the
// sanitizers' allocator makes costly on the large meshes.
std::vector<std::uint64_t> sortedDirectedEdges(const SoupMesh& soup)
{
    std::vector<std::uint64_t> edges;
    edges.reserve(soup.indices.size());
    for (std::size_t t = 0; t + 2 < soup.indices.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k)
            edges.push_back(std::uint64_t(soup.indices[t + k]) << 32 | soup.indices[t + (k + 1) % 3]);
    std::sort(edges.begin(), edges.end());
    return edges;
}

std::uint64_t reversed(std::uint64_t edge)
{
    return edge << 32 | edge >> 32;
}

bool anyRepeated(const std::vector<std::uint64_t>& sorted)
{
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

bool edgesPairUp(const std::vector<std::uint64_t>& edges)
{
    if (anyRepeated(edges))
        return false;
    return std::all_of(edges.begin(), edges.end(),
                       [&](std::uint64_t e) { return std::binary_search(edges.begin(), edges.end(), reversed(e)); });
}

using LinkEdge = std::pair<std::uint32_t, std::uint32_t>;

// Whether the triangles around one vertex form a single fan.  Each triangle
// gives the edge opposite the vertex, in the triangle's turn; with no directed
// edge twice in the soup, every corner of these edges starts at most one and
// ends at most one, so they make paths and cycles, and one fan is one of them.
bool oneFan(std::vector<LinkEdge>::iterator begin, std::vector<LinkEdge>::iterator end,
            std::vector<std::uint32_t>& ends)
{
    std::sort(begin, end);
    ends.clear();
    for (auto it = begin; it != end; ++it)
        ends.push_back(it->second);
    std::sort(ends.begin(), ends.end());
    auto start = begin;
    std::size_t starts = 0;
    for (auto it = begin; it != end; ++it)
        if (!std::binary_search(ends.begin(), ends.end(), it->first)) {
            start = it;
            ++starts;
        }
    if (starts > 1)
        return false;
    const auto next = [&](std::uint32_t from) {
        const auto it = std::lower_bound(begin, end, LinkEdge(from, 0));
        return it != end && it->first == from ? it : end;
    };
    std::size_t walked = 1;
    for (auto it = next(start->second); it != end && it != start; it = next(it->second))
        ++walked;
    return walked == std::size_t(end - begin);
}

// What CGAL's builder needs of a triangle soup (its own check of a polygon
// soup, written over flat arrays): three distinct corners per triangle, no
// directed edge twice, one fan of triangles around every vertex.
bool soupIsPolygonMesh(const SoupMesh& soup, const std::vector<std::uint64_t>& sortedEdges)
{
    const std::vector<std::uint32_t>& ix = soup.indices;
    std::uint32_t vertexCount = 0;
    for (std::size_t t = 0; t + 2 < ix.size(); t += 3) {
        if (ix[t] == ix[t + 1] || ix[t + 1] == ix[t + 2] || ix[t] == ix[t + 2])
            return false;
        vertexCount = std::max({vertexCount, ix[t] + 1, ix[t + 1] + 1, ix[t + 2] + 1});
    }
    if (anyRepeated(sortedEdges))
        return false;
    std::vector<std::size_t> first(std::size_t(vertexCount) + 1, 0);
    for (std::uint32_t v : ix)
        ++first[std::size_t(v) + 1];
    for (std::size_t v = 0; v < vertexCount; ++v)
        first[v + 1] += first[v];
    std::vector<LinkEdge> opposite(ix.size());
    std::vector<std::size_t> fill(first.begin(), first.end() - 1);
    for (std::size_t t = 0; t + 2 < ix.size(); t += 3)
        for (std::size_t k = 0; k < 3; ++k)
            opposite[fill[ix[t + k]]++] = {ix[t + (k + 1) % 3], ix[t + (k + 2) % 3]};
    std::vector<std::uint32_t> ends;
    for (std::size_t v = 0; v < vertexCount; ++v)
        if (first[v] != first[v + 1]
            && !oneFan(opposite.begin() + std::ptrdiff_t(first[v]), opposite.begin() + std::ptrdiff_t(first[v + 1]), ends))
            return false;
    return true;
}

template <class Mesh>
bool toSurfaceMesh(const SoupMesh& soup, const std::vector<std::uint64_t>& sortedEdges, Mesh& mesh)
{
    using P = typename boost::property_traits<typename boost::property_map<Mesh, CGAL::vertex_point_t>::type>::value_type;
    if (!soupIsPolygonMesh(soup, sortedEdges))
        return false;
    std::vector<P> points;
    points.reserve(soup.coords.size() / 3);
    for (std::size_t i = 0; i < soup.coords.size(); i += 3)
        points.emplace_back(soup.coords[i], soup.coords[i + 1], soup.coords[i + 2]);
    std::vector<std::array<std::size_t, 3>> faces;
    faces.reserve(soup.indices.size() / 3);
    for (std::size_t t = 0; t < soup.indices.size(); t += 3)
        faces.push_back({soup.indices[t], soup.indices[t + 1], soup.indices[t + 2]});
    PMP::polygon_soup_to_polygon_mesh(points, faces, mesh);
    return true;
}

template <class Mesh>
bool toSurfaceMesh(const SoupMesh& soup, Mesh& mesh)
{
    return toSurfaceMesh(soup, sortedDirectedEdges(soup), mesh);
}

}  // namespace

SurfaceReport inspectSoup(const SoupMesh& soup)
{
    SurfaceReport r;
    r.triangles = soup.indices.size() / 3;
    const std::vector<std::uint64_t> edges = sortedDirectedEdges(soup);
    r.everyEdgeTwice = edgesPairUp(edges);
    if (soup.indices.empty()) {
        r.builds = r.closed = r.outward = true;
        return r;
    }
    SurfaceMesh mesh;
    r.builds = toSurfaceMesh(soup, edges, mesh);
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

double meshVolume(const SurfaceMesh& mesh)
{
    return mesh.number_of_faces() ? PMP::volume(mesh) : 0.0;
}

// The exact kernel's surface measured from its corners rounded to doubles:
// its exact volume costs an exact number per triangle, most of the judge's
// time on a large model, and the rounding moves the volume by far less than
// any test allows.
double meshVolume(const ExactMesh& mesh)
{
    std::vector<Point> rounded(mesh.number_of_vertices() + mesh.number_of_removed_vertices());
    for (const auto v : mesh.vertices()) {
        const auto& p = mesh.point(v);
        rounded[v.idx()] = Point(CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z()));
    }
    double volume = 0.0;
    const Point* origin = nullptr;
    for (const auto f : mesh.faces()) {
        std::array<const Point*, 3> corner{};
        std::size_t k = 0;
        for (const auto v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            if (k < 3)
                corner[k++] = &rounded[v.idx()];
        // About a corner of the surface rather than the origin: the terms
        // cancel less.
        if (!origin)
            origin = corner[0];
        volume += CGAL::volume(*origin, *corner[0], *corner[1], *corner[2]);
    }
    return volume;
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
                volume = meshVolume(out) + meshVolume(other);
            return ok;
        }
        }
        if (!ok)
            return false;
        volume = meshVolume(out);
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

namespace {

using StoredTriangle = std::array<Point, 3>;

// The pair's meeting, constructed exactly: anything but a corner of both or
// the edge between two such corners is a crossing.
bool constructedCrossing(const StoredTriangle& a, const StoredTriangle& b)
{
    using EP = ExactKernel::Point_3;
    const auto exactOf = [](const StoredTriangle& t) {
        return ExactKernel::Triangle_3(EP(t[0].x(), t[0].y(), t[0].z()), EP(t[1].x(), t[1].y(), t[1].z()),
                                       EP(t[2].x(), t[2].y(), t[2].z()));
    };
    const ExactKernel::Triangle_3 s = exactOf(a), t = exactOf(b);
    const auto hit = CGAL::intersection(s, t);
    if (!hit)
        return false;
    const auto isCorner = [](const EP& p, const ExactKernel::Triangle_3& u) {
        return p == u.vertex(0) || p == u.vertex(1) || p == u.vertex(2);
    };
    const auto shared = [&](const EP& p) { return isCorner(p, s) && isCorner(p, t); };
    if (const EP* p = boost::get<EP>(&*hit))
        return !shared(*p);
    if (const auto* seg = boost::get<ExactKernel::Segment_3>(&*hit))
        return !(shared(seg->source()) && shared(seg->target()));
    return true;
}

// Whether both points lie strictly on one side of the plane through p, q, r.
bool strictlyOneSide(const Point& p, const Point& q, const Point& r, const Point& a, const Point& b)
{
    const CGAL::Orientation oa = CGAL::orientation(p, q, r, a);
    return oa != CGAL::COPLANAR && oa == CGAL::orientation(p, q, r, b);
}

// The same verdict as constructedCrossing, decided by exact predicates on the
// stored points where the corners the pair shares settle it: the pairs of
// neighbours, nearly all of a surface's pairs, then cost no construction.
bool storedPairCrosses(const StoredTriangle& s, const StoredTriangle& t)
{
    int inT[3] = {-1, -1, -1};
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (s[std::size_t(i)] == t[std::size_t(j)]) {
                inT[i] = j;
                ++shared;
            }
    if (shared == 0)
        return CGAL::do_intersect(Kernel::Triangle_3(s[0], s[1], s[2]), Kernel::Triangle_3(t[0], t[1], t[2]));
    if (shared == 3)
        return true;
    if (shared == 2) {
        // Across their common edge they meet in it alone unless they lie in one
        // plane on the same side of it.
        const int i = inT[0] < 0 ? 0 : inT[1] < 0 ? 1 : 2;
        const int j = 3 - inT[(i + 1) % 3] - inT[(i + 2) % 3];
        const Point& p = s[std::size_t((i + 1) % 3)];
        const Point& q = s[std::size_t((i + 2) % 3)];
        if (CGAL::orientation(p, q, s[std::size_t(i)], t[std::size_t(j)]) != CGAL::COPLANAR)
            return false;
        return CGAL::coplanar_orientation(p, q, s[std::size_t(i)], t[std::size_t(j)]) == CGAL::POSITIVE;
    }
    // One common corner: they meet in it alone when either lies, but for it,
    // strictly on one side of the other's plane.
    const int i = inT[0] >= 0 ? 0 : inT[1] >= 0 ? 1 : 2;
    const int j = inT[i];
    const Point& p = s[std::size_t(i)];
    if (strictlyOneSide(p, t[std::size_t((j + 1) % 3)], t[std::size_t((j + 2) % 3)], s[std::size_t((i + 1) % 3)],
                        s[std::size_t((i + 2) % 3)])
        || strictlyOneSide(p, s[std::size_t((i + 1) % 3)], s[std::size_t((i + 2) % 3)], t[std::size_t((j + 1) % 3)],
                           t[std::size_t((j + 2) % 3)]))
        return false;
    return constructedCrossing(s, t);
}

}  // namespace

StoredReport inspectStored(const SoupMesh& soup)
{
    StoredReport r;
    // The narrowed coordinates are doubles exactly, so the predicates on them
    // are exact.
    std::vector<Point> stored;
    stored.reserve(soup.coords.size() / 3);
    for (std::size_t i = 0; i < soup.coords.size(); i += 3)
        stored.emplace_back(exact::nearestFloat(soup.coords[i]), exact::nearestFloat(soup.coords[i + 1]),
                            exact::nearestFloat(soup.coords[i + 2]));
    using Box = CGAL::Box_intersection_d::Box_with_info_d<double, 3, std::size_t>;
    std::vector<Box> boxes;
    std::vector<StoredTriangle> triangles;
    for (std::size_t t = 0; t < soup.indices.size(); t += 3) {
        const std::size_t v[3] = {soup.indices[t], soup.indices[t + 1], soup.indices[t + 2]};
        const auto at = [&](std::size_t i) { return Point(soup.coords[3 * i], soup.coords[3 * i + 1], soup.coords[3 * i + 2]); };
        if (CGAL::collinear(at(v[0]), at(v[1]), at(v[2])) || CGAL::collinear(stored[v[0]], stored[v[1]], stored[v[2]])) {
            ++r.zeroArea;
            continue;
        }
        triangles.push_back({stored[v[0]], stored[v[1]], stored[v[2]]});
        const auto box = stored[v[0]].bbox() + stored[v[1]].bbox() + stored[v[2]].bbox();
        boxes.emplace_back(box, triangles.size() - 1);
    }
    CGAL::box_self_intersection_d(boxes.begin(), boxes.end(), [&](const Box& x, const Box& y) {
        if (storedPairCrosses(triangles[x.info()], triangles[y.info()]))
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
    volume = meshVolume(current);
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
