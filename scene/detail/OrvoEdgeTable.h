#pragma once

#include "scene/OrvoEdgeRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detail {

// Map from directed edge (from vertex, to vertex) to the corner that ends it,
// kept as one short list of corners per from-vertex: 4 bytes per vertex and
// 8 per corner, far less than a hash map of edges.
class OrvoEdgeTable
{
public:
    void clear();
    void reserve(std::size_t vertices, std::size_t corners);

    // Corner stored for (from -> to), or -1.
    std::int32_t find(std::uint32_t from, std::uint32_t to) const;
    // Stores corner for (from -> to) unless the edge is present; returns the
    // corner already stored, or -1 when the corner was stored.
    std::int32_t insert(std::uint32_t from, std::uint32_t to, std::int32_t corner);

private:
    // Per corner: where its half-edge goes and the earlier corner leaving the
    // same vertex, side by side so that a walk touches one array.
    struct Link
    {
        std::int32_t next;
        std::uint32_t to;
    };

    std::vector<std::int32_t> firstFrom;  // per vertex: latest corner leaving it
    std::vector<Link> links;
};

}  // namespace detail
