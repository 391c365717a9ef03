#pragma once

#include <QList>
#include <QVector3D>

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
    // Appends the new vertices to `vertices` (numbered from its current size)
    // and one index per corner to `indices`. `checkpoint` is called every few
    // thousand corners and may throw to stop the weld, which then adds nothing.
    static void weld(const std::vector<const QVector3D*>& corners, QList<QVector3D>& vertices,
                     QList<unsigned int>& indices, const std::function<void()>& checkpoint);

private:
    static void weldInto(const std::vector<const QVector3D*>& corners, QList<QVector3D>& vertices,
                         QList<unsigned int>& indices, const std::function<void()>& checkpoint);
};

}  // namespace detail
