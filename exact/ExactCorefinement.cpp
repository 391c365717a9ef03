// The engine's only use of CGAL's corefinement; slow to compile, so it
// stays in this one file.
#include "exact/ExactCorefinement.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <array>
#include <exception>
#include <vector>

namespace exact {

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Corner numbers index the vertex array directly, so vertices at equal coordinates stay distinct
// here.
bool toSurfaceMesh(const ExactMesh& mesh, SurfaceMesh& out)
{
    std::vector<Kernel::Point_3> points;
    points.reserve(mesh.vertexArray.size());
    for (const ExactVertex& v : mesh.vertexArray)
        points.emplace_back(v.x, v.y, v.z);
    std::vector<std::array<std::size_t, 3>> faces;
    faces.reserve(mesh.triangleArray.size());
    for (const auto& t : mesh.triangleArray)
        faces.push_back({t.a, t.b, t.c});
    // The conversion requires faces that form a manifold, consistently oriented surface. An edge
    // shared by three triangles, for example, fails this test and ends the corefinement before
    // anything is cut.
    if (!PMP::is_polygon_soup_a_polygon_mesh(faces))
        return false;
    PMP::polygon_soup_to_polygon_mesh(points, faces, out);
    return true;
}

// The kernel's numbers are lazy: without exact() the double could come from the interval
// approximation instead of the evaluated value.
double nearest(const Kernel::FT& x) { return CGAL::to_double(CGAL::exact(x)); }

// Appends the surface's vertices and triangles; false for a face that is
// not a triangle.
bool appendMesh(const SurfaceMesh& mesh, ExactMesh& out)
{
    // Vertex indices keep counting removed vertices: with 5 live and 2 removed they can reach 6,
    // so the table needs 7 entries.
    std::vector<std::uint32_t> index(mesh.number_of_vertices() + mesh.number_of_removed_vertices(), 0);
    for (const SurfaceMesh::Vertex_index v : mesh.vertices()) {
        const Kernel::Point_3& p = mesh.point(v);
        // Numbering continues after what out already holds: if it has 8 vertices, the first new
        // one becomes 8. This lets two surfaces go into one mesh, without sharing vertices.
        index[std::size_t(v)] = std::uint32_t(out.vertexArray.size());
        out.vertexArray.push_back(ExactVertex{nearest(p.x()), nearest(p.y()), nearest(p.z())});
    }
    for (const SurfaceMesh::Face_index f : mesh.faces()) {
        std::uint32_t corner[3];
        int k = 0;
        for (const SurfaceMesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh)) {
            // Tested before the write, since a fourth corner would land past the end of the array.
            if (k == 3)
                return false;
            corner[k++] = index[std::size_t(v)];
        }
        if (k != 3)
            return false;
        ExactMesh::Tri t{ExactTriangle{corner[0], corner[1], corner[2], 0}, corner[0], corner[1], corner[2]};
        out.triangleArray.push_back(t);
    }
    return true;
}

// The CGAL calls refine a and b in place, so neither holds its operand afterwards.
bool corefine(ExactOperation op, SurfaceMesh& a, SurfaceMesh& b, SurfaceMesh& out)
{
    switch (op) {
    case ExactOperation::Union:
        return PMP::corefine_and_compute_union(a, b, out);
    case ExactOperation::Difference:
        return PMP::corefine_and_compute_difference(a, b, out);
    case ExactOperation::Intersection:
        return PMP::corefine_and_compute_intersection(a, b, out);
    default:
        return false;
    }
}

}  // namespace

bool corefineExactly(ExactOperation op, const ExactMesh& a, const ExactMesh& b, ExactMesh& result)
{
    SurfaceMesh ma, mb;
    if (!toSurfaceMesh(a, ma) || !toSurfaceMesh(b, mb))
        return false;
    ExactMesh out;
    try {
        if (op == ExactOperation::SymmetricDifference) {
            // The first difference cuts ma and mb, so the reverse difference works on copies taken
            // beforehand.
            SurfaceMesh ca = ma, cb = mb, first, second;
            if (!PMP::corefine_and_compute_difference(ma, mb, first)
                || !PMP::corefine_and_compute_difference(cb, ca, second))
                return false;
            if (!appendMesh(first, out) || !appendMesh(second, out))
                return false;
        } else {
            SurfaceMesh c;
            if (!corefine(op, ma, mb, c) || !appendMesh(c, out))
                return false;
        }
    } catch (const std::exception&) {
        // CGAL's failed preconditions and assertions arrive as exceptions and count as no result.
        return false;
    }
    // Assigned only once everything has succeeded, so each earlier return leaves the caller's mesh
    // as it was.
    result = std::move(out);
    return true;
}

}  // namespace exact
