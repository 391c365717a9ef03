// CGAL's steps of a whole-mesh repair on the one surface mesh type, with
// their default parameters: the soup repair, its orientation, the mesh built
// from it and the refined filling of a hole.  One instance for the model
// repair and for the tests that hold it to the kernel's repair: the hole
// filling and the soup repair are most of a unit's compile time.
#pragma once

#include "boolOperation/detail/OrvoCgalMesh.h"

#include <array>
#include <cstddef>
#include <vector>

using OrvoKernelTriangle = std::array<std::size_t, 3>;

// As CGAL's repair_polygon_soup.
void orvoKernelRepairSoup(std::vector<OrvoCgalPoint>& points, std::vector<OrvoKernelTriangle>& triangles);

// As CGAL's orient_polygon_soup: false when points had to be duplicated.
bool orvoKernelOrientSoup(std::vector<OrvoCgalPoint>& points, std::vector<OrvoKernelTriangle>& triangles);

// As CGAL's polygon_soup_to_polygon_mesh, adding the soup to the mesh.
void orvoKernelSoupToMesh(const std::vector<OrvoCgalPoint>& points, const std::vector<OrvoKernelTriangle>& triangles,
                          OrvoCgalMesh& mesh);

// As CGAL's triangulate_and_refine_hole on the border halfedge: the patch's
// faces and its added vertices are appended.  Throws as CGAL does.
void orvoKernelFillHole(OrvoCgalMesh& mesh, OrvoCgalMesh::Halfedge_index border,
                        std::vector<OrvoCgalMesh::Face_index>& faces, std::vector<OrvoCgalMesh::Vertex_index>& added);
