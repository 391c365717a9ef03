/*
 * Feeds the points one by one into a CGAL triangulation, tags each new vertex with its input
 * position, and reads the finite faces back as index triples. The tags let the caller look up its
 * own point type, so skipped points must still count in the numbering.
 */
#include "scene/Delaunay2D.h"

// The only unit that includes CGAL's triangulation: its templates are heavy.
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

namespace detail {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase>;
using Triangulation = CGAL::Delaunay_triangulation_2<Kernel, DataStructure>;

}  // namespace

std::vector<std::array<int, 3>> delaunayTriangleIndices(const std::vector<std::array<float, 2>>& points)
{
    Triangulation triangulation;
    Triangulation::Face_handle hint;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float x = points[i][0], y = points[i][1];
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        const std::size_t before = triangulation.number_of_vertices();
        // The hint starts the search at the face of the previous vertex, which is quick when
        // successive points lie close together.
        const Triangulation::Vertex_handle v = triangulation.insert(Kernel::Point_2(double(x), double(y)), hint);
        // A repeated position returns the vertex already there, which keeps
        // the index of its first occurrence.
        if (triangulation.number_of_vertices() > before)
            v->info() = int(i);
        // Taken anew after each insertion, because inserting changes the faces around the vertex.
        hint = v->face();
    }
    std::vector<std::array<int, 3>> result;
    result.reserve(triangulation.number_of_faces());
    // Only finite faces count: the others join a hull edge to CGAL's infinite vertex, which has no
    // input position.
    for (auto f = triangulation.finite_faces_begin(); f != triangulation.finite_faces_end(); ++f)
        result.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
    return result;
}

}  // namespace detail
