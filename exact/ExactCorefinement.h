// The booleans by CGAL's corefinement on its exact-constructions kernel:
// the sound answer where the engine's own search cannot decide a
// configuration without moving the operands.
#pragma once

#include "exact/ExactEntry.h"
#include "exact/mesh/Mesh.h"

namespace exact {

// The result of op on two closed, consistently oriented operands that do not
// intersect themselves, coordinates rounded to the nearest doubles. False
// (and `result` unchanged) when the corefinement cannot give the result as
// a closed manifold surface, or the operands are no polygon meshes.
// The symmetric difference is both differences together.
bool corefineExactly(ExactOperation op, const ExactMesh& a, const ExactMesh& b, ExactMesh& result);

}  // namespace exact
