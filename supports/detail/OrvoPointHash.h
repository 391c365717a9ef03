#pragma once

#include <QVector3D>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace detail {

// Numbers placed in cubic cells, so that everything within one cell size of
// a point is found in the 27 cells around it.
class OrvoPointHash
{
public:
    explicit OrvoPointHash(float cellSize);

    void insert(int id, const QVector3D& point);
    // The ids of the cells around the point, in no particular order; ids
    // for which `dead` holds are dropped from their cells on the way.
    template <typename Dead, typename Visit>
    void forEachNear(const QVector3D& point, const Dead& dead, const Visit& visit)
    {
        const std::int64_t c[3] = {cellOf(point.x()), cellOf(point.y()), cellOf(point.z())};
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto found = m_cells.find(key(c[0] + dx, c[1] + dy, c[2] + dz));
                    if (found == m_cells.end())
                        continue;
                    std::vector<int>& ids = found->second;
                    std::size_t kept = 0;
                    for (std::size_t i = 0; i < ids.size(); ++i) {
                        if (dead(ids[i]))
                            continue;
                        ids[kept++] = ids[i];
                        visit(ids[i]);
                    }
                    ids.resize(kept);
                }
            }
        }
    }

private:
    std::int64_t cellOf(float v) const;
    static std::int64_t key(std::int64_t x, std::int64_t y, std::int64_t z);

    float m_cellSize;
    std::unordered_map<std::int64_t, std::vector<int>> m_cells;
};

}  // namespace detail
