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

private:
    struct Cell
    {
        std::int64_t x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct Slot
    {
        std::uint32_t tag;
        std::uint32_t headPlusOne;  // 0 marks an empty slot
    };

    static Cell cellOf(const QVector3D& p);
    static std::uint64_t hashOf(const Cell& c);
    // Slot of cell c, or the empty slot where it belongs.
    std::size_t probe(const Cell& c, std::uint64_t hash, const QList<QVector3D>& vertices) const;
    void grow(const QList<QVector3D>& vertices);
    std::uint32_t nearestInCell(const Cell& c, const QVector3D& p, const QList<QVector3D>& vertices,
                                std::uint32_t best) const;

    std::vector<Slot> slots;
    std::vector<std::uint32_t> nextInCell;  // older representative of the same cell
    std::size_t usedSlots = 0;
};

}  // namespace detail
