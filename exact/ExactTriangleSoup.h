// The record that crosses the engine's doorway. Input records are read
// only; an output record's arrays are made by the engine with new[] and
// belong to the caller, who frees them with delete[].
#pragma once

#include <cstdint>

namespace exact {

struct ExactTriangleSoup
{
    std::uint32_t triangleCount = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t* triangleIndices = nullptr;  // 3 per triangle, zero-based
    double* vertexCoords = nullptr;            // x, y, z per vertex
};

}  // namespace exact
