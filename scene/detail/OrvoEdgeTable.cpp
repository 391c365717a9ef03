/*
 * Stores each directed edge in one of three places, chosen by how many edges its start vertex
 * already has: the first 7 in the vertex's own record, the 8th to 15th in a linked side list, the
 * rest in a shared hash. insert() searches before it adds, so the first corner stored for an edge
 * stays. Edges are not removed singly, so a vertex's count alone tells findIn() whether the hash
 * must be searched.
 */
#include "scene/detail/OrvoEdgeTable.h"

#include "scene/detail/OrvoHugePages.h"

#include <algorithm>

namespace detail {

namespace {

// Fills what reserve() set aside before growing past it, so that a reserved
// table is never copied.
std::size_t grownSize(std::size_t size, std::size_t capacity, std::size_t needed)
{
    // With size and capacity 100, needing 101 gives 200; with capacity 500 the result is 500.
    if (needed <= capacity)
        return capacity;
    return std::max(needed, size * 2);
}

}  // namespace

void OrvoEdgeTable::clear()
{
    byVertex.clear();
    byVertex.shrink_to_fit();
    overflow.clear();
    overflow.shrink_to_fit();
    hash.clear();
    hash.shrink_to_fit();
    hashed = 0;
}

void OrvoEdgeTable::reserve(std::size_t vertices, std::size_t corners)
{
    reserveAdvised(byVertex, vertices);
    // Only vertices with more than a few outgoing edges spill over.
    reserveAdvised(overflow, corners / 16);
}

std::int32_t OrvoEdgeTable::findIn(std::uint32_t from, const VertexEdges& edges, std::uint32_t to) const
{
    const std::uint32_t inlineCount = std::min<std::uint32_t>(edges.count, kInline);
    for (std::uint32_t k = 0; k < inlineCount; ++k) {
        if (edges.to[k] == to)
            return edges.corner[k];
    }
    // Links hold the index plus one, so 0 ends the list; the newest entry comes first.
    for (std::uint32_t e = edges.overflowPlusOne; e != 0;) {
        const Overflow& o = overflow[e - 1];
        if (o.to == to)
            return o.corner;
        e = o.nextPlusOne;
    }
    // Up to 15 edges, none of this vertex's is in the hash, which may still have no slots at all.
    if (edges.count <= kInline + kListed)
        return -1;
    // The hash is at most half full, so the probe meets an empty slot and ends.
    for (std::size_t s = slotOf(from, to);; s = (s + 1) & (hash.size() - 1)) {
        const HashSlot& slot = hash[s];
        if (slot.corner < 0)
            return -1;
        if (slot.from == from && slot.to == to)
            return slot.corner;
    }
}

std::size_t OrvoEdgeTable::slotOf(std::uint32_t from, std::uint32_t to) const
{
    // Fibonacci hashing: the high bits of the product mix both vertices, so
    // the consecutive rim vertices of a fan spread over the table.
    const std::uint64_t key = (std::uint64_t(from) << 32 | to) * 0x9E3779B97F4A7C15ull;
    // The mask acts as a modulo because the size is a power of two: 64 slots keep the low 6 bits
    // of the shifted product.
    return std::size_t(key >> 32) & (hash.size() - 1);
}

void OrvoEdgeTable::growHash()
{
    std::vector<HashSlot> old;
    old.swap(hash);
    hash.assign(std::max<std::size_t>(64, old.size() * 2), HashSlot{0, 0, -1});
    for (const HashSlot& slot : old) {
        if (slot.corner < 0)
            continue;
        std::size_t s = slotOf(slot.from, slot.to);
        while (hash[s].corner >= 0)
            s = (s + 1) & (hash.size() - 1);
        hash[s] = slot;
    }
}

void OrvoEdgeTable::hashInsert(std::uint32_t from, std::uint32_t to, std::int32_t corner)
{
    // With 64 slots the 32nd entry still fits (64 is not above 64) and the 33rd doubles the table;
    // a table without slots starts at 64.
    if ((hashed + 1) * 2 > hash.size())
        growHash();
    std::size_t s = slotOf(from, to);
    while (hash[s].corner >= 0)
        s = (s + 1) & (hash.size() - 1);
    hash[s] = HashSlot{from, to, corner};
    ++hashed;
}

std::int32_t OrvoEdgeTable::find(std::uint32_t from, std::uint32_t to) const
{
    if (from >= byVertex.size())
        return -1;
    return findIn(from, byVertex[from], to);
}

std::int32_t OrvoEdgeTable::insert(std::uint32_t from, std::uint32_t to, std::int32_t corner)
{
    if (from >= byVertex.size())
        byVertex.resize(grownSize(byVertex.size(), byVertex.capacity(), std::size_t(from) + 1), VertexEdges{});
    // Taken after the resize, which may move the records.
    VertexEdges& edges = byVertex[from];
    const std::int32_t existing = findIn(from, edges, to);
    if (existing >= 0)
        return existing;
    if (edges.count < kInline) {
        edges.to[edges.count] = to;
        edges.corner[edges.count] = corner;
    } else if (edges.count < kInline + kListed) {
        // The new entry links to the former head, and the size after the push is its own index
        // plus one.
        overflow.push_back(Overflow{to, corner, edges.overflowPlusOne});
        edges.overflowPlusOne = static_cast<std::uint32_t>(overflow.size());
    } else {
        hashInsert(from, to, corner);
    }
    ++edges.count;
    return -1;
}

}  // namespace detail
