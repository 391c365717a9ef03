/*
 * Replaces the self-intersecting places of a mesh by new patches. The first face of each
 * intersecting pair is taken out, then the border cycles present at that point are triangulated,
 * so openings the mesh had before are closed too. A mesh without self-intersections returns at
 * once, its openings left as they are.
 */
#include "boolOperation/OrvoMeshConverters.h"

#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>

#include <QLoggingCategory>

#include <cmath>
#include <set>

Q_LOGGING_CATEGORY(lcSelfIntersections, "kestova.boolOperation.repair", QtInfoMsg)

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

// Every hole, listed before the first is filled, triangulated and refined.
void fillEveryHole(OrvoCgalMesh& mesh)
{
    std::vector<OrvoCgalMesh::Halfedge_index> holes;
    PMP::extract_boundary_cycles(mesh, std::back_inserter(holes));
    for (OrvoCgalMesh::Halfedge_index h : holes) {
        // A listed halfedge is filled only while it is still on a border; one that has gained a
        // face since is skipped.
        if (!mesh.is_valid(h) || !mesh.is_border(h))
            continue;
        std::vector<OrvoCgalMesh::Face_index> faces;
        std::vector<OrvoCgalMesh::Vertex_index> vertices;
        PMP::triangulate_and_refine_hole(mesh, h, std::back_inserter(faces), std::back_inserter(vertices),
                                         CGAL::parameters::use_delaunay_triangulation(true)
                                             .use_2d_constrained_delaunay_triangulation(false)
                                             .density_control_factor(std::sqrt(2.0)));
    }
}

}  // namespace

void removeSelfIntersectionsAndFillHoles(OrvoModelDataToOffFormat* /*worker*/, OrvoCgalMesh& mesh)
{
    if (!PMP::does_self_intersect(mesh))
        return;
    qCDebug(lcSelfIntersections) << "aaaaaaaaa0";
    std::vector<std::pair<OrvoCgalMesh::Face_index, OrvoCgalMesh::Face_index>> pairs;
    PMP::self_intersections(mesh, std::back_inserter(pairs));
    // A face can come first in several pairs: (4, 7) and (4, 9) give one entry, so remove_face
    // gets face 4 once.
    std::set<OrvoCgalMesh::Face_index> doomed;
    for (const auto& pair : pairs)
        doomed.insert(pair.first);
    qCDebug(lcSelfIntersections) << "aaaaaaaaa" << doomed.size() << mesh.number_of_faces();
    for (OrvoCgalMesh::Face_index f : doomed)
        CGAL::Euler::remove_face(mesh.halfedge(f), mesh);
    qCDebug(lcSelfIntersections) << "aaaaaaaaa2" << doomed.size() << mesh.number_of_faces();
    fillEveryHole(mesh);
    // Removed elements are only marked until here. Compaction renumbers, so indices held from
    // before the call no longer apply.
    mesh.collect_garbage();
}
