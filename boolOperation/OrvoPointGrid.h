// Points filed in a grid of cubes twice as wide as the largest distance to
// be asked for, so that the points near a place are found among the 27
// cubes around it rather than among all of them. Distant cubes may share a
// bucket; a lookup hands out a superset, which the caller narrows down.
#pragma once

#include <QVector3D>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class OrvoPointGrid
{
public:
    // `reach` > 0: no point closer than this to a place is missed.
    OrvoPointGrid(const std::vector<QVector3D>& points, float reach);

    // Calls visit(i) for the points i filed in the cubes around p, in
    // ascending order within each cube.
    template <typename Visit>
    void forEachNear(const QVector3D& p, Visit visit) const
    {
        const std::array<std::int64_t, 3> c = cellOf(p);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto bucket = m_buckets.find(keyOf({c[0] + dx, c[1] + dy, c[2] + dz}));
                    if (bucket == m_buckets.end())
                        continue;
                    for (std::uint32_t k = bucket->second.first; k != bucket->second.second; ++k)
                        visit(m_items[k]);
                }
            }
        }
    }

private:
    std::array<std::int64_t, 3> cellOf(const QVector3D& p) const;
    static std::uint64_t keyOf(const std::array<std::int64_t, 3>& cell);

    double m_cellSize;
    // Point numbers sorted by bucket key, then by number.
    std::vector<int> m_items;
    std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> m_buckets;
};
