#pragma once

#include "scene/OrvoEdgeRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detail {

// Map from directed edge (from vertex, to vertex) to the corner that ends it.
// Each vertex keeps its first outgoing edges in one cache line of its own, so
// a lookup costs one memory access however the triangles are ordered; the
// next few (a vertex of slightly high valence) go to a short side list, and
// any beyond those (fans, poles, non-manifold hubs) to one hash of
// (from, to), so a lookup never walks more than a few entries, whatever the
// vertex's valence.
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
    // Starts loading the edges of a vertex that a later call will need.
    void prefetch(std::uint32_t vertex) const
    {
        if (vertex < byVertex.size())
            __builtin_prefetch(&byVertex[vertex]);
    }

private:
    static constexpr int kInline = 7;
    static constexpr std::uint32_t kListed = 8;  // side-list entries per vertex before the hash
    struct alignas(64) VertexEdges
    {
        std::uint32_t to[kInline];
        std::int32_t corner[kInline];
        std::uint32_t count;
        std::uint32_t overflowPlusOne;  // latest side-list entry; 0 for none
    };
    struct Overflow
    {
        std::uint32_t to;
        std::int32_t corner;
        std::uint32_t nextPlusOne;
    };
    struct HashSlot
    {
        std::uint32_t from;
        std::uint32_t to;
        std::int32_t corner;  // -1: empty
    };

    std::int32_t findIn(std::uint32_t from, const VertexEdges& edges, std::uint32_t to) const;
    std::size_t slotOf(std::uint32_t from, std::uint32_t to) const;
    void hashInsert(std::uint32_t from, std::uint32_t to, std::int32_t corner);
    void growHash();

    std::vector<VertexEdges> byVertex;
    std::vector<Overflow> overflow;
    std::vector<HashSlot> hash;  // open addressing, a power of two in size, at most half full
    std::size_t hashed = 0;
};

}  // namespace detail
