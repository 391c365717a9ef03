#pragma once

#include <cstdint>

// One half-edge per triangle corner: corner k of triangle t is 3t + k, and the
// half-edge ends at that corner's vertex.
struct OrvoEdgeRecord
{
    std::int32_t vertex = 0;
    std::int32_t twin = -1;   // opposite half-edge, -1 on an open edge
    std::int32_t next = 0;    // next corner of the same triangle
    std::uint8_t visited = 0; // scratch mark for walks over the mesh
};

static_assert(sizeof(OrvoEdgeRecord) == 16, "edge records are 16-byte records");
