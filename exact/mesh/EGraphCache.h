// The edge graph: for each mesh vertex, its neighbours and the triangles
// along each edge. Every undirected edge is entered once at each end, both
// entries with the same triangle list.
#pragma once

#include "exact/ExactInternalError.h"
#include "exact/PoolTags.h"
#include "exact/ShortVector.h"

#include <cstdint>
#include <vector>

namespace exact {

template <class Edata>
struct EGraphEntry
{
    std::uint32_t vid = 0;
    ShortVector<std::uint32_t, 2, pooltag::EGraphTriangleIndices> tids;
    Edata data{};
};

template <class Edata>
class EGraphCache
{
public:
    using Entry = EGraphEntry<Edata>;
    using EntryList = ShortVector<Entry, 8, pooltag::EGraphEntries>;

    explicit EGraphCache(std::size_t vertexCount)
        : skeleton(vertexCount)
    {
    }

    // The entry of the ordered pair (i, j), appended with an empty triangle
    // list when missing.
    Entry& operator()(std::uint32_t i, std::uint32_t j)
    {
        EXACT_ENSURE(i < skeleton.size());
        EntryList& list = skeleton[i];
        for (Entry& entry : list)
            if (entry.vid == j)
                return entry;
        list.push_back(Entry());
        list.back().vid = j;
        return list.back();
    }

    // action(i, neighbour, entry) for each vertex i in ascending order and
    // each of its entries in list order.
    template <class Action>
    void forEachEntry(Action&& action)
    {
        for (std::uint32_t i = 0; i < skeleton.size(); ++i)
            for (Entry& entry : skeleton[i])
                action(i, entry.vid, entry);
    }

    std::vector<EntryList> skeleton;
};

}  // namespace exact
