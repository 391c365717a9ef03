#pragma once

#include <QList>
#include <QVector3D>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace detail {

// Finds, for a position, the earliest vertex within the weld tolerance on all
// three axes. Positions are quantised into cells far larger than the tolerance
// and compared exactly against the representatives of the cells they could
// reach, so the result never depends on a tolerant (non-transitive) ordering.
class OrvoWeldGrid
{
public:
    static constexpr float kTolerance = 1.1920929e-7f;  // 2^-23

    void clear();
    void reserve(std::size_t vertices);

    // Index of the earliest representative within tolerance of p; otherwise p is
    // appended to `vertices` as a new representative and its index returned.
    unsigned int findOrInsert(const QVector3D& p, QList<QVector3D>& vertices);

    // Starts loading the grid slot that a later findOrInsert(p) will search,
    // unless p was met recently and needs no search.
    void prefetch(const QVector3D& p) const;

    // Makes vertex `index` at p the newest representative of its cell, as
    // findOrInsert does for a position it did not find.
    void adopt(const QVector3D& p, unsigned int index);

    // Hash of the grid cell of p.
    static std::uint64_t cellHashOf(const QVector3D& p);
    // Hashes of the neighbour cells that could hold a position within
    // tolerance of p (with a margin for rounding); returns how many, at most 7.
    static int neighbourCellHashes(const QVector3D& p, std::uint64_t out[7]);
    static bool withinTolerance(const QVector3D& a, const QVector3D& b);

private:
    struct Cell
    {
        std::int64_t x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    // The newest representative of a cell, with its position so that a probe
    // touches one cache line.
    struct Slot
    {
        float x, y, z;
        std::uint32_t headPlusOne;  // 0 marks an empty slot
    };
    // Positions met recently, by their exact bits: an equal position always
    // welds to the same vertex, and soups repeat each corner about six times.
    struct RecentEntry
    {
        std::uint32_t bits[3];
        std::uint32_t indexPlusOne;
    };

    static std::size_t recentSlotOf(const std::uint32_t bits[3]);
    static Cell cellOf(const QVector3D& p);
    static std::uint64_t hashOf(const Cell& c);
    // Slot of cell c, or the empty slot where it belongs.
    std::size_t probe(const Cell& c, std::uint64_t hash, const QVector3D& p) const;
    void grow();
    void allocateSlots(std::size_t capacity);
    // Earliest vertex below `best` within tolerance of p in the slot's cell.
    std::uint32_t nearestInChain(std::size_t slot, const QVector3D& p, const QList<QVector3D>& vertices,
                                 std::uint32_t best) const;

    unsigned int resolve(const QVector3D& p, QList<QVector3D>& vertices);
    void insertAt(std::size_t slot, const QVector3D& p, std::uint32_t index);

    std::vector<Slot> slots;
    std::vector<RecentEntry> recent;
    std::vector<std::uint32_t> nextInCell;  // older representative of the same cell
    std::size_t usedSlots = 0;
};

}  // namespace detail
