// Where a closed result touches itself along an edge or in a corner (two
// boxes sharing an edge, united), the sheets that meet there share
// vertices. Each sheet gets vertices of its own, at the same positions, so
// that every edge joins exactly two triangles that run it opposite ways.
#pragma once

#include "exact/mesh/Mesh.h"

namespace exact {

// Around an edge with more than two triangles, each triangle pairs with its
// neighbour on its inner side; the triangles around a vertex that are
// joined through such pairs (or through plain edges) form one sheet there.
// Returns the number of vertices added.
std::size_t splitTouchingSheets(ExactMesh& mesh);

}  // namespace exact
