#pragma once

#include "scene/OrvoEdgeRecord.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace detail {

// Links the twins of a whole run of triangle records at once, whatever the
// order of the triangles. The half-edges are grouped by the lower vertex of
// their edge, a range of vertices at a time, so every group is paired within
// the cache; the only scattered accesses are the twin writes themselves.
//
// On a manifold, consistently wound run this gives the same twins as linking
// one corner at a time. When a directed edge repeats, the result would depend
// on the order, so the linker gives up: it returns false with every twin back
// at -1, and the caller links one corner at a time.
class OrvoRangeTwinLinker
{
public:
    // Records [0, size) in triangle triples, every vertex below vertexCount.
    // `checkpoint` is called between the passes and may throw to stop.
    static bool link(std::vector<OrvoEdgeRecord>& records, std::uint32_t vertexCount,
                     const std::function<void()>& checkpoint);
};

}  // namespace detail
