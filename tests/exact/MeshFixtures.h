// Small meshes for the topology tests and benchmarks.
#pragma once

#include "exact/mesh/Mesh.h"

#include <cstdint>
#include <random>
#include <vector>

namespace exact::test {

// A mesh with vertex i at (i, 10 i, 100 i) and the given corner triples.
ExactMesh makeMesh(std::uint32_t vertexCount, const std::vector<std::uint32_t>& corners);

// A closed torus of 2 n m triangles, with vertex numbers, triangle order and
// the first corner of each triangle shuffled (orientation kept).
ExactMesh shuffledTorus(int n, int m, std::mt19937_64& rng);

}  // namespace exact::test
