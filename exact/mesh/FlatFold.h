// Triangles without area folded away without changing the surface: one
// with two corners in one place goes as those corners become one vertex;
// one with a corner on its opposite side goes as the triangle across that
// side splits at the corner. What rounding flattens, and what an earlier
// result's slivers become on a coarser grid, so leaves a closed surface
// closed.
#pragma once

#include "exact/mesh/Mesh.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace exact {

// `points`: x, y, z per vertex, compared exactly. `standsFor` receives per
// vertex the vertex that now stands for it (itself unless made one with
// another). False when a flat triangle has no triangle across its long
// side to split, or folding does not end.
bool foldFlatTriangles(std::vector<ExactMesh::Tri>& triangles, const std::vector<double>& points,
                       std::vector<std::uint32_t>& standsFor);

// Snapping's last step: each vertex that `mergeable` allows and that lies
// exactly where another vertex lies becomes that other one (one that may not
// merge, where there is such); triangles left on a vertex twice go, and so
// do two on the same three vertices that face apart (a sheet of no
// thickness); then flat triangles fold away. Vertices may be left without
// triangles. False when folding fails.
bool mergeCoincidentVertices(ExactMesh& mesh, const std::function<bool(std::uint32_t)>& mergeable);

}  // namespace exact
