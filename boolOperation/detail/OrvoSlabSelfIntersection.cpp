#include "boolOperation/detail/OrvoSlabSelfIntersection.h"

#include <CGAL/Polygon_mesh_processing/self_intersections.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <future>
#include <vector>

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

using SlabFaces = std::vector<OrvoCgalMesh::Face_index>;

// The face's box as the self-intersection test makes it.
CGAL::Bbox_3 slabBoxOf(const OrvoCgalMesh& mesh, OrvoCgalMesh::Face_index f)
{
    const OrvoCgalMesh::Halfedge_index h = mesh.halfedge(f);
    return mesh.point(mesh.target(h)).bbox() + mesh.point(mesh.target(mesh.next(h))).bbox()
           + mesh.point(mesh.target(mesh.prev(h))).bbox();
}

// The faces of each of the closed slabs that share the box's span along
// its longest side.
std::vector<SlabFaces> slabFacesOf(const OrvoCgalMesh& mesh, int slabs)
{
    std::vector<SlabFaces> faces;
    CGAL::Bbox_3 whole;
    std::vector<CGAL::Bbox_3> boxes;
    boxes.reserve(mesh.number_of_faces());
    for (OrvoCgalMesh::Face_index f : mesh.faces()) {
        boxes.push_back(slabBoxOf(mesh, f));
        whole += boxes.back();
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a) {
        if (whole.max(a) - whole.min(a) > whole.max(axis) - whole.min(axis))
            axis = a;
    }
    const double low = whole.min(axis), width = (whole.max(axis) - low) / slabs;
    if (!(width > 0.0) || !std::isfinite(width))
        return faces;
    faces.resize(std::size_t(slabs));
    std::size_t at = 0;
    for (OrvoCgalMesh::Face_index f : mesh.faces()) {
        const CGAL::Bbox_3& box = boxes[at++];
        // A slab's edges are low + width * i, the last one the box's end:
        // each face goes to every slab its span reaches, its ends included.
        int first = std::clamp(int((box.min(axis) - low) / width), 0, slabs - 1);
        while (first > 0 && box.min(axis) <= low + width * first)
            --first;
        for (int s = first; s < slabs && (s == 0 || box.max(axis) >= low + width * s); ++s)
            faces[std::size_t(s)].push_back(f);
    }
    return faces;
}

}  // namespace

bool orvoSelfIntersectsBySlabs(const OrvoCgalMesh& mesh, int slabs)
{
    if (slabs < 2 || mesh.number_of_faces() < 2)
        return PMP::does_self_intersect(mesh);
    const std::vector<SlabFaces> faces = slabFacesOf(mesh, slabs);
    if (faces.empty())
        return PMP::does_self_intersect(mesh);
    std::vector<std::future<bool>> others;
    for (std::size_t s = 1; s < faces.size(); ++s) {
        const SlabFaces& slab = faces[s];
        others.push_back(std::async(std::launch::async, [&mesh, &slab] { return PMP::does_self_intersect(slab, mesh); }));
    }
    bool crosses = PMP::does_self_intersect(faces.front(), mesh);
    for (std::future<bool>& other : others)
        crosses = other.get() || crosses;
    return crosses;
}
