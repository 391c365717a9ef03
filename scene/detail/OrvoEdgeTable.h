#pragma once

#include "scene/OrvoEdgeRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detail {

// Map from directed edge (from vertex, to vertex) to the corner that ends it,
// kept as one short list of corners per from-vertex. The edge's end is read
// back from the records, so the table costs 4 bytes per vertex and per corner.
class OrvoEdgeTable
{
public:
    void clear();
    void reserve(std::size_t vertices, std::size_t corners);

    // Corner stored for (from -> to), or -1.
    std::int32_t find(std::uint32_t from, std::uint32_t to,
                      const std::vector<OrvoEdgeRecord>& records) const;
    // Stores corner for (from -> to) unless the edge is present; returns the
    // corner already stored, or -1 when the corner was stored.
    std::int32_t insert(std::uint32_t from, std::uint32_t to, std::int32_t corner,
                        const std::vector<OrvoEdgeRecord>& records);

private:
    std::vector<std::int32_t> firstFrom;  // per vertex: latest corner leaving it
    std::vector<std::int32_t> nextFrom;   // per corner: earlier corner leaving the same vertex
};

}  // namespace detail
