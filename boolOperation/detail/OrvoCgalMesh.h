// The geometry kernel's mesh as the mesh operations use it: a surface mesh
// over the inexact kernel's double points. Only the files that run CGAL
// include this header.
#pragma once

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

using OrvoCgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using OrvoCgalPoint = OrvoCgalKernel::Point_3;
using OrvoCgalMesh = CGAL::Surface_mesh<OrvoCgalPoint>;
