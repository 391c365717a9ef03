/*
 * Box arithmetic for the arrangement, done on whole units.
 */
#include "instances/ArrangeGeometry.h"

#include <algorithm>
#include <cmath>

ArrangePoint ArrangeBox::centre() const
{
    // The corners are added as doubles, so the sum cannot overflow qint64. With minX -3 and maxX 0
    // the middle is -1.5, which becomes -1.
    return {qint64(std::trunc((double(minX) + double(maxX)) * 0.5)),
            qint64(std::trunc((double(minY) + double(maxY)) * 0.5))};
}

ArrangeBox ArrangeBox::united(const ArrangeBox& other) const
{
    return {std::min(minX, other.minX), std::min(minY, other.minY), std::max(maxX, other.maxX),
            std::max(maxY, other.maxY)};
}
