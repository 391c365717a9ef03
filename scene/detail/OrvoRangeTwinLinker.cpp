#include "scene/detail/OrvoRangeTwinLinker.h"

#include "scene/detail/OrvoHugePages.h"

#include <algorithm>
#include <memory>

namespace detail {

namespace {

// A range of 1024 vertices holds about 6000 half-edges: its group and the
// counters that sort it stay in the core's own cache.
constexpr int kRangeShift = 10;
constexpr std::uint32_t kRangeMask = (std::uint32_t(1) << kRangeShift) - 1;
constexpr std::uint32_t kDownward = 0x80000000u;  // the edge runs from the higher vertex
// Groups of one lower vertex up to this size are paired by direct comparison.
constexpr std::size_t kSmallGroup = 12;

struct HalfEdge
{
    std::uint32_t high;        // higher vertex of the edge
    std::uint32_t corner;      // corner, with kDownward
    std::uint32_t lowInRange;  // lower vertex, within its range
};

template <typename T>
std::unique_ptr<T[]> uninitialisedRecords(std::size_t count)
{
    std::unique_ptr<T[]> block(new T[count]);
    adviseHugePages(block.get(), count * sizeof(T));
    return block;
}

// Calls visit(corner, from, to) for every corner; corner k of a triangle ends
// at its vertex k and starts at the vertex before it.
template <typename Visit>
void forEachHalfEdge(const std::vector<OrvoEdgeRecord>& records, Visit&& visit)
{
    const std::size_t triangles = records.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t c = static_cast<std::uint32_t>(3 * t);
        const std::uint32_t v0 = static_cast<std::uint32_t>(records[c].vertex);
        const std::uint32_t v1 = static_cast<std::uint32_t>(records[c + 1].vertex);
        const std::uint32_t v2 = static_cast<std::uint32_t>(records[c + 2].vertex);
        visit(c, v2, v0);
        visit(c + 1, v0, v1);
        visit(c + 2, v1, v2);
    }
}

// The half-edges grouped by the range of their lower vertex, in corner order
// within a range; `start` gets the first entry of every range.
std::unique_ptr<HalfEdge[]> groupByRange(const std::vector<OrvoEdgeRecord>& records, std::size_t ranges,
                                         std::vector<std::size_t>& start)
{
    start.assign(ranges + 1, 0);
    forEachHalfEdge(records, [&](std::uint32_t, std::uint32_t from, std::uint32_t to) {
        ++start[(std::min(from, to) >> kRangeShift) + 1];
    });
    for (std::size_t r = 0; r < ranges; ++r)
        start[r + 1] += start[r];
    std::unique_ptr<HalfEdge[]> grouped = uninitialisedRecords<HalfEdge>(records.size());
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    forEachHalfEdge(records, [&](std::uint32_t corner, std::uint32_t from, std::uint32_t to) {
        const std::uint32_t low = std::min(from, to);
        grouped[fill[low >> kRangeShift]++] =
            HalfEdge{std::max(from, to), corner | (from > to ? kDownward : 0u), low & kRangeMask};
    });
    return grouped;
}

void setTwins(std::vector<OrvoEdgeRecord>& records, std::uint32_t a, std::uint32_t b)
{
    records[a & ~kDownward].twin = static_cast<std::int32_t>(b & ~kDownward);
    records[b & ~kDownward].twin = static_cast<std::int32_t>(a & ~kDownward);
}

// Pairs the half-edges of one lower vertex; false when a directed edge
// repeats (two alike, or more than two on one edge).
bool pairGroup(HalfEdge* group, std::size_t size, std::vector<OrvoEdgeRecord>& records)
{
    if (size > kSmallGroup)
        std::sort(group, group + size, [](const HalfEdge& a, const HalfEdge& b) { return a.high < b.high; });
    for (std::size_t i = 0; i < size; ++i) {
        if (group[i].high == ~0u)
            continue;  // paired already
        std::size_t partner = size;
        const std::size_t end = size > kSmallGroup ? std::min(size, i + 3) : size;
        for (std::size_t j = i + 1; j < end; ++j) {
            if (group[j].high != group[i].high)
                continue;
            if (partner != size || (group[j].corner & kDownward) == (group[i].corner & kDownward))
                return false;
            partner = j;
        }
        if (partner == size)
            continue;
        setTwins(records, group[i].corner, group[partner].corner);
        group[partner].high = ~0u;
    }
    return true;
}

// Sorts one range's half-edges by lower vertex into `scratch` and pairs
// every vertex's group.
bool pairRange(const HalfEdge* begin, std::size_t size, std::vector<HalfEdge>& scratch,
               std::vector<std::uint32_t>& counts, std::vector<OrvoEdgeRecord>& records)
{
    std::fill(counts.begin(), counts.end(), 0u);
    for (std::size_t k = 0; k < size; ++k)
        ++counts[begin[k].lowInRange + 1];
    for (std::size_t v = 0; v + 1 < counts.size(); ++v)
        counts[v + 1] += counts[v];
    scratch.resize(std::max(scratch.size(), size));
    for (std::size_t k = 0; k < size; ++k)
        scratch[counts[begin[k].lowInRange]++] = begin[k];
    // counts[v] now ends the group of v.
    std::uint32_t groupStart = 0;
    for (std::size_t v = 0; v + 1 < counts.size(); ++v) {
        const std::uint32_t groupEnd = counts[v];
        if (!pairGroup(scratch.data() + groupStart, groupEnd - groupStart, records))
            return false;
        groupStart = groupEnd;
    }
    return true;
}

void clearTwins(std::vector<OrvoEdgeRecord>& records)
{
    for (OrvoEdgeRecord& r : records)
        r.twin = -1;
}

}  // namespace

bool OrvoRangeTwinLinker::link(std::vector<OrvoEdgeRecord>& records, std::uint32_t vertexCount,
                               const std::function<void()>& checkpoint)
{
    if (records.empty())
        return true;
    const std::size_t ranges = (std::size_t(vertexCount) >> kRangeShift) + 1;
    std::vector<std::size_t> start;
    std::unique_ptr<HalfEdge[]> grouped = groupByRange(records, ranges, start);
    checkpoint();
    std::vector<HalfEdge> scratch;
    std::vector<std::uint32_t> counts(kRangeMask + 2);
    for (std::size_t r = 0; r < ranges; ++r) {
        if ((r & 255) == 255)
            checkpoint();
        if (!pairRange(grouped.get() + start[r], start[r + 1] - start[r], scratch, counts, records)) {
            clearTwins(records);
            return false;
        }
    }
    return true;
}

}  // namespace detail
