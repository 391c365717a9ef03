#pragma once

#include <QList>
#include <QVector3D>

#include <cstdint>
#include <functional>
#include <vector>

namespace detail {

// Welds a whole run of corners at once, with the same result as meeting them
// one by one in a weld grid: each corner takes the earliest vertex within the
// tolerance, and vertices are numbered in the order their first corner comes.
//
// The corners are first grouped by grid cell in memory-friendly passes, so the
// cost hardly depends on the order of the triangles. Equal positions always
// weld alike; only distinct positions within tolerance of another one (found
// in their own cell and, near a cell face, in the neighbour cells) are then
// welded in corner order through the grid.
class OrvoSortedWeld
{
public:
    // The corners of a run as offsets from one position of its array: half
    // the size of pointers, and any two entries of one array lie fewer than
    // 2^31 apart.
    struct Corners
    {
        const QVector3D* base = nullptr;
        std::vector<std::int32_t> offsets;

        std::size_t size() const { return offsets.size(); }
        const QVector3D& operator[](std::size_t i) const { return base[offsets[i]]; }
    };

    // Appends the new vertices to `vertices` (numbered from its current size)
    // and one index per corner to `indices`. `checkpoint` is called every few
    // thousand corners and may throw to stop the weld, which then adds nothing.
    static void weld(const Corners& corners, QList<QVector3D>& vertices,
                     QList<unsigned int>& indices, const std::function<void()>& checkpoint);

private:
    static void weldInto(const Corners& corners, QList<QVector3D>& vertices,
                         QList<unsigned int>& indices, const std::function<void()>& checkpoint);
};

}  // namespace detail
