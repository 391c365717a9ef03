#pragma once

#include "scene/OrvoEdgeRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detail {

// Map from directed edge (from vertex, to vertex) to the corner that ends it.
// Slots hold only the corner and a hash tag; the edge itself is read back from
// the records, which keeps the table at 8 bytes per slot on huge meshes.
class OrvoEdgeTable
{
public:
    void clear();
    void reserve(std::size_t edges);
    bool empty() const { return usedSlots == 0; }

    // Corner stored for (from -> to), or -1.
    std::int32_t find(std::uint32_t from, std::uint32_t to,
                      const std::vector<OrvoEdgeRecord>& records) const;
    // Stores corner for (from -> to) unless the edge is present; returns the
    // corner already stored, or -1 when the corner was stored.
    std::int32_t insert(std::uint32_t from, std::uint32_t to, std::int32_t corner,
                        const std::vector<OrvoEdgeRecord>& records);

private:
    struct Slot
    {
        std::uint32_t tag;
        std::int32_t corner;  // -1 marks an empty slot
    };

    static std::uint64_t hashOf(std::uint32_t from, std::uint32_t to);
    static bool endsEdge(std::int32_t corner, std::uint32_t from, std::uint32_t to,
                         const std::vector<OrvoEdgeRecord>& records);
    std::size_t probe(std::uint32_t from, std::uint32_t to, std::uint64_t hash,
                      const std::vector<OrvoEdgeRecord>& records) const;
    void grow(const std::vector<OrvoEdgeRecord>& records);

    std::vector<Slot> slots;
    std::size_t usedSlots = 0;
};

}  // namespace detail
