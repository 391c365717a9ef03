/*
 * Files ids under a 64-bit key packed from the three floored cell numbers of their point, the same
 * key the neighbour walk looks up.
 */
#include "supports/detail/OrvoPointHash.h"

#include <algorithm>
#include <cmath>

namespace detail {

namespace {
constexpr double kCellRange = 1 << 20;
}

OrvoPointHash::OrvoPointHash(float cellSize)
    : m_cellSize(cellSize)
{
}

std::int64_t OrvoPointHash::cellOf(float v) const
{
    const double c = std::floor(double(v) / double(m_cellSize));
    // Far-off or non-finite points share the outermost cells.
    if (!(c > -kCellRange))
        return std::int64_t(-kCellRange);
    return std::int64_t(std::min(c, kCellRange));
}

std::int64_t OrvoPointHash::key(std::int64_t x, std::int64_t y, std::int64_t z)
{
    // Cells 1048576 and -1048576 have the same low 21 bits, so a visitor must still test the true
    // distance.
    const std::int64_t mask = (std::int64_t(1) << 21) - 1;
    return ((x & mask) << 42) | ((y & mask) << 21) | (z & mask);
}

void OrvoPointHash::insert(int id, const QVector3D& point)
{
    m_cells[key(cellOf(point.x()), cellOf(point.y()), cellOf(point.z()))].push_back(id);
}

}  // namespace detail
