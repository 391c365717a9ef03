#include "scene/detail/OrvoEdgeTable.h"

#include <algorithm>

namespace detail {

namespace {

std::int32_t previousCorner(std::int32_t corner)
{
    const std::int32_t k = corner % 3;
    return corner - k + (k + 2) % 3;
}

}  // namespace

void OrvoEdgeTable::clear()
{
    slots.clear();
    slots.shrink_to_fit();
    usedSlots = 0;
}

void OrvoEdgeTable::reserve(std::size_t edges)
{
    std::size_t capacity = 64;
    while (capacity < edges * 2)
        capacity *= 2;
    if (capacity > slots.size() && usedSlots == 0)
        slots.assign(capacity, Slot{0, -1});
}

std::uint64_t OrvoEdgeTable::hashOf(std::uint32_t from, std::uint32_t to)
{
    std::uint64_t h = (std::uint64_t(from) << 32) | to;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

bool OrvoEdgeTable::endsEdge(std::int32_t corner, std::uint32_t from, std::uint32_t to,
                             const std::vector<OrvoEdgeRecord>& records)
{
    const auto& rec = records[static_cast<std::size_t>(corner)];
    return static_cast<std::uint32_t>(rec.vertex) == to
           && static_cast<std::uint32_t>(records[static_cast<std::size_t>(previousCorner(corner))].vertex)
                  == from;
}

std::size_t OrvoEdgeTable::probe(std::uint32_t from, std::uint32_t to, std::uint64_t hash,
                                 const std::vector<OrvoEdgeRecord>& records) const
{
    const std::size_t mask = slots.size() - 1;
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32);
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (slots[i].corner >= 0) {
        if (slots[i].tag == tag && endsEdge(slots[i].corner, from, to, records))
            return i;
        i = (i + 1) & mask;
    }
    return i;
}

std::int32_t OrvoEdgeTable::find(std::uint32_t from, std::uint32_t to,
                                 const std::vector<OrvoEdgeRecord>& records) const
{
    if (slots.empty())
        return -1;
    return slots[probe(from, to, hashOf(from, to), records)].corner;
}

std::int32_t OrvoEdgeTable::insert(std::uint32_t from, std::uint32_t to, std::int32_t corner,
                                   const std::vector<OrvoEdgeRecord>& records)
{
    if (slots.empty() || (usedSlots + 1) * 2 > slots.size())
        grow(records);
    const std::uint64_t hash = hashOf(from, to);
    Slot& slot = slots[probe(from, to, hash, records)];
    if (slot.corner >= 0)
        return slot.corner;
    slot.tag = static_cast<std::uint32_t>(hash >> 32);
    slot.corner = corner;
    ++usedSlots;
    return -1;
}

void OrvoEdgeTable::grow(const std::vector<OrvoEdgeRecord>& records)
{
    std::vector<Slot> old;
    old.swap(slots);
    slots.assign(std::max<std::size_t>(64, old.size() * 2), Slot{0, -1});
    const std::size_t mask = slots.size() - 1;
    for (const Slot& s : old) {
        if (s.corner < 0)
            continue;
        const std::int32_t c = s.corner;
        const std::uint64_t hash = hashOf(static_cast<std::uint32_t>(records[previousCorner(c)].vertex),
                                          static_cast<std::uint32_t>(records[c].vertex));
        std::size_t i = static_cast<std::size_t>(hash) & mask;
        while (slots[i].corner >= 0)
            i = (i + 1) & mask;
        slots[i] = s;
    }
}

}  // namespace detail
