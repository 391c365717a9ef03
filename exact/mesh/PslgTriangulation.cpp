// The only translation unit of the engine that instantiates CGAL's
// constrained Delaunay triangulation.
#include "exact/mesh/PslgTriangulation.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <limits>
#include <queue>

namespace exact {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
// Stands for "no input number yet", which also lets the insertion loop tell a new vertex from one
// it meets again.
constexpr std::uint32_t kNoPoint = std::numeric_limits<std::uint32_t>::max();

struct VertexInfo
{
    std::uint32_t point = kNoPoint;
};

struct FaceInfo
{
    bool outside = false;
};

using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using Fb = CGAL::Constrained_triangulation_face_base_2<Kernel, CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::No_constraint_intersection_requiring_constructions_tag>;
using Point = Kernel::Point_2;

// A constrained edge lies on the border when both its ends lie on one
// border segment (the triangulation splits segments at points on them).
bool onBorder(const Cdt& cdt, const Cdt::Edge& edge, const std::vector<std::pair<Point, Point>>& border)
{
    if (!cdt.is_constrained(edge))
        return false;
    // CGAL names an edge by a face and the corner opposite it, so the ends are the face's other
    // two corners.
    const Point& p = edge.first->vertex(Cdt::cw(edge.second))->point();
    const Point& q = edge.first->vertex(Cdt::ccw(edge.second))->point();
    // Segments are compared by position because one that passes through an input point is split:
    // with a point at (2, 0) on (0, 0)-(4, 0), both halves still match the whole. Ends count as
    // lying on the segment. The collinear tests come first because the ordering test requires
    // collinear points.
    for (const auto& s : border)
        if (CGAL::collinear(s.first, s.second, p) && CGAL::collinear(s.first, s.second, q)
            && CGAL::collinear_are_ordered_along_line(s.first, p, s.second)
            && CGAL::collinear_are_ordered_along_line(s.first, q, s.second))
            return true;
    return false;
}

// Marks every face reachable from the infinite faces without crossing a
// border edge.
void markOutside(Cdt& cdt, const std::vector<std::pair<Point, Point>>& border)
{
    std::queue<Cdt::Face_handle> queue;
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
        if (cdt.is_infinite(f)) {
            // Flagged when queued, not when taken out, so no face enters the queue twice.
            f->info().outside = true;
            queue.push(f);
        }
    while (!queue.empty()) {
        const Cdt::Face_handle f = queue.front();
        queue.pop();
        for (int i = 0; i < 3; ++i) {
            const Cdt::Face_handle n = f->neighbor(i);
            // The edge (f, i) is the one shared with neighbor(i). A constrained edge inside the
            // border does not stop the flood.
            if (n->info().outside || onBorder(cdt, Cdt::Edge(f, i), border))
                continue;
            n->info().outside = true;
            queue.push(n);
        }
    }
}

}  // namespace

bool triangulatePslg(const PslgInput& input, std::vector<std::uint32_t>& triangles)
{
    // Filled only after the last early return, so a failure leaves the list empty.
    triangles.clear();
    const std::size_t count = input.points.size() / 2;
    Cdt cdt;
    std::vector<Cdt::Vertex_handle> handles(count);
    for (std::size_t i = 0; i < count; ++i) {
        handles[i] = cdt.insert(Point(input.points[2 * i], input.points[2 * i + 1]));
        // Inserting at an occupied position hands back the existing vertex, whose number is
        // already set: a duplicate point.
        if (handles[i]->info().point != kNoPoint)
            return false;
        handles[i]->info().point = std::uint32_t(i);
    }
    if (cdt.dimension() < 2)
        return false;
    std::vector<std::pair<Point, Point>> border;
    try {
        for (std::size_t s = 0; 2 * s + 1 < input.segments.size(); ++s) {
            const Cdt::Vertex_handle a = handles.at(input.segments[2 * s]);
            const Cdt::Vertex_handle b = handles.at(input.segments[2 * s + 1]);
            if (a == b)
                return false;
            // With this intersection tag, CGAL throws when two constraints cross where no vertex
            // lies, instead of constructing a point there.
            cdt.insert_constraint(a, b);
            // A segment without a marker counts as an inside one. The border keeps the full
            // segment, even if the triangulation splits it.
            if (s < input.segmentMarkers.size() && input.segmentMarkers[s] == 1)
                border.emplace_back(a->point(), b->point());
        }
    } catch (const Cdt::Intersection_of_constraints_exception&) {
        return false;
    }
    // A constraint may not add a point; it can only pass through ours.
    if (cdt.number_of_vertices() != count)
        return false;
    // Without border segments nothing is flooded, and the whole convex hull is returned.
    if (!border.empty())
        markOutside(cdt, border);
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->info().outside)
            continue;
        for (int k = 0; k < 3; ++k)
            triangles.push_back(f->vertex(k)->info().point);
    }
    // A border that encloses nothing lets the flood reach every face, which leaves no triangle and
    // counts as failure.
    return !triangles.empty();
}

}  // namespace exact
