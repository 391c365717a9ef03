#include "scene/detail/OrvoEdgeTable.h"

#include "scene/detail/OrvoHugePages.h"

#include <algorithm>

namespace detail {

namespace {

template <typename T>
void reserveAdvised(std::vector<T>& v, std::size_t n)
{
    if (n <= v.capacity())
        return;
    v.reserve(n);
    adviseHugePages(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(T));
}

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
    firstFrom.clear();
    firstFrom.shrink_to_fit();
    links.clear();
    links.shrink_to_fit();
}

void OrvoEdgeTable::reserve(std::size_t vertices, std::size_t corners)
{
    reserveAdvised(firstFrom, vertices);
    reserveAdvised(links, corners);
}

std::int32_t OrvoEdgeTable::find(std::uint32_t from, std::uint32_t to) const
{
    if (from >= firstFrom.size())
        return -1;
    for (std::int32_t c = firstFrom[from]; c >= 0;) {
        const Link& link = links[static_cast<std::size_t>(c)];
        if (link.to == to)
            return c;
        c = link.next;
    }
    return -1;
}

std::int32_t OrvoEdgeTable::insert(std::uint32_t from, std::uint32_t to, std::int32_t corner)
{
    const std::int32_t existing = find(from, to);
    if (existing >= 0)
        return existing;
    if (from >= firstFrom.size())
        firstFrom.resize(grownSize(firstFrom.size(), firstFrom.capacity(), std::size_t(from) + 1), -1);
    const std::size_t c = static_cast<std::size_t>(corner);
    if (c >= links.size())
        links.resize(grownSize(links.size(), links.capacity(), c + 1), Link{-1, 0});
    links[c] = Link{firstFrom[from], to};
    firstFrom[from] = corner;
    return -1;
}

}  // namespace detail
