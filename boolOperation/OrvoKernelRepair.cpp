/*
 * Wraps four CGAL mesh-processing templates as plain functions on fixed point, triangle and mesh
 * types. A soup goes through them in order: repair, orientation, then the mesh. Hole filling works
 * on a finished mesh afterwards.
 */
#include "boolOperation/OrvoKernelRepair.h"

#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>

#include <iterator>

// Works in place: merging points renumbers them, so point indices a caller saved earlier no longer
// hold.
void orvoKernelRepairSoup(std::vector<OrvoCgalPoint>& points, std::vector<OrvoKernelTriangle>& triangles)
{
    CGAL::Polygon_mesh_processing::repair_polygon_soup(points, triangles);
}

bool orvoKernelOrientSoup(std::vector<OrvoCgalPoint>& points, std::vector<OrvoKernelTriangle>& triangles)
{
    return CGAL::Polygon_mesh_processing::orient_polygon_soup(points, triangles);
}

void orvoKernelSoupToMesh(const std::vector<OrvoCgalPoint>& points, const std::vector<OrvoKernelTriangle>& triangles,
                          OrvoCgalMesh& mesh)
{
    // CGAL requires a soup that already forms a valid, consistently oriented mesh, which is why
    // orientation comes first.
    CGAL::Polygon_mesh_processing::polygon_soup_to_polygon_mesh(points, triangles, mesh);
}

void orvoKernelFillHole(OrvoCgalMesh& mesh, OrvoCgalMesh::Halfedge_index border,
                        std::vector<OrvoCgalMesh::Face_index>& faces, std::vector<OrvoCgalMesh::Vertex_index>& added)
{
    CGAL::Polygon_mesh_processing::triangulate_and_refine_hole(mesh, border, std::back_inserter(faces),
                                                               std::back_inserter(added));
}
