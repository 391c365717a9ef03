// Inside or outside: the winding number of a closed surface around a point,
// counted along a ray with exact orientation signs on the mesh's doubles.
// A ray that meets an edge or a corner is drawn again.
#pragma once

#include "exact/ExactRandom.h"
#include "exact/mesh/Mesh.h"

#include <cstdint>
#include <vector>

namespace exact {

enum class RaySide { Outside, Inside, OnSurface };

// Winds the triangles whose label bit 0 equals `operand` around p. The ray
// directions come from `random`. OnSurface when p lies on one of them, or
// when no ray drawn misses every edge and corner.
// More triangles of the surface wound: those of `mesh` not left out.
struct RayRest
{
    const ExactMesh* mesh = nullptr;
    const std::vector<std::uint8_t>* leftOut = nullptr;  // per triangle, nonzero to leave it out
};

RaySide castRay(const ExactMesh& mesh, const double* p, std::uint8_t operand, ExactRandom& random,
                const RayRest& rest = RayRest());

}  // namespace exact
