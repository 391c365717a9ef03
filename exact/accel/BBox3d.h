// Axis-aligned box in doubles. The default box is empty: every minimum is
// the largest finite double and every maximum its negative, so the union
// with any box gives that box.
#pragma once

#include <algorithm>
#include <limits>

namespace exact {

struct BBox3d
{
    double minp[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                      std::numeric_limits<double>::max()};
    double maxp[3] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                      -std::numeric_limits<double>::max()};

    void expand(const BBox3d& o)
    {
        for (int k = 0; k < 3; ++k) {
            minp[k] = std::min(minp[k], o.minp[k]);
            maxp[k] = std::max(maxp[k], o.maxp[k]);
        }
    }

    void expand(const double* point)
    {
        for (int k = 0; k < 3; ++k) {
            minp[k] = std::min(minp[k], point[k]);
            maxp[k] = std::max(maxp[k], point[k]);
        }
    }

    // Touching boxes overlap.
    bool overlaps(const BBox3d& o) const
    {
        for (int k = 0; k < 3; ++k)
            if (maxp[k] < o.minp[k] || o.maxp[k] < minp[k])
                return false;
        return true;
    }
};

}  // namespace exact
