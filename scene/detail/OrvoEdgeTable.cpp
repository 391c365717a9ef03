#include "scene/detail/OrvoEdgeTable.h"

#include "scene/detail/OrvoHugePages.h"

#include <algorithm>

namespace detail {

namespace {

// Fills what reserve() set aside before growing past it, so that a reserved
// table is never copied.
std::size_t grownSize(std::size_t size, std::size_t capacity, std::size_t needed)
{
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
}

void OrvoEdgeTable::reserve(std::size_t vertices, std::size_t corners)
{
    reserveAdvised(byVertex, vertices);
    // Only vertices with more than a few outgoing edges spill over.
    reserveAdvised(overflow, corners / 16);
}

std::int32_t OrvoEdgeTable::findIn(const VertexEdges& edges, std::uint32_t to) const
{
    const std::uint32_t inlineCount = std::min<std::uint32_t>(edges.count, kInline);
    for (std::uint32_t k = 0; k < inlineCount; ++k) {
        if (edges.to[k] == to)
            return edges.corner[k];
    }
    for (std::uint32_t e = edges.overflowPlusOne; e != 0;) {
        const Overflow& o = overflow[e - 1];
        if (o.to == to)
            return o.corner;
        e = o.nextPlusOne;
    }
    return -1;
}

std::int32_t OrvoEdgeTable::find(std::uint32_t from, std::uint32_t to) const
{
    if (from >= byVertex.size())
        return -1;
    return findIn(byVertex[from], to);
}

std::int32_t OrvoEdgeTable::insert(std::uint32_t from, std::uint32_t to, std::int32_t corner)
{
    if (from >= byVertex.size())
        byVertex.resize(grownSize(byVertex.size(), byVertex.capacity(), std::size_t(from) + 1), VertexEdges{});
    VertexEdges& edges = byVertex[from];
    const std::int32_t existing = findIn(edges, to);
    if (existing >= 0)
        return existing;
    if (edges.count < kInline) {
        edges.to[edges.count] = to;
        edges.corner[edges.count] = corner;
    } else {
        overflow.push_back(Overflow{to, corner, edges.overflowPlusOne});
        edges.overflowPlusOne = static_cast<std::uint32_t>(overflow.size());
    }
    ++edges.count;
    return -1;
}

}  // namespace detail
