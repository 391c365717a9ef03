/*
 * Sorts the point numbers by the hash of their cube and keeps, for each hash, its range in that
 * one array. Filing and lookup share cellOf and keyOf, so a change to either applies to both.
 */
#include "boolOperation/OrvoPointGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any model, and far from the 64-bit limit: coordinates out there
// all fall into the border cubes, which only makes lookups slower.
constexpr double kOrvoGridCellLimit = 1e15;

}  // namespace

OrvoPointGrid::OrvoPointGrid(const std::vector<QVector3D>& points, float reach)
    : m_cellSize(2.0 * double(reach))
{
    std::vector<std::pair<std::uint64_t, int>> filed;
    filed.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        filed.emplace_back(keyOf(cellOf(points[i])), int(i));
    std::sort(filed.begin(), filed.end());
    m_items.reserve(filed.size());
    m_buckets.reserve(filed.size());
    for (std::size_t k = 0; k < filed.size(); ++k) {
        m_items.push_back(filed[k].second);
        // The first entry of a key opens an empty range and each further one moves its end: sorted
        // keys 7, 7, 9 give 7 the range 0 to 2 and 9 the range 2 to 3, ends excluded.
        auto& range = m_buckets.try_emplace(filed[k].first, std::uint32_t(k), std::uint32_t(k)).first->second;
        range.second = std::uint32_t(k + 1);
    }
}

std::array<std::int64_t, 3> OrvoPointGrid::cellOf(const QVector3D& p) const
{
    const auto cell = [this](float coordinate) {
        // Floor, unlike truncation, keeps the cubes equally wide across zero: with a reach of 0.5,
        // -0.2 falls in cell -1 and 0.2 in cell 0.
        const double c = std::floor(double(coordinate) / m_cellSize);
        return std::int64_t(std::clamp(c, -kOrvoGridCellLimit, kOrvoGridCellLimit));
    };
    return {cell(p.x()), cell(p.y()), cell(p.z())};
}

std::uint64_t OrvoPointGrid::keyOf(const std::array<std::int64_t, 3>& cell)
{
    std::uint64_t h = std::uint64_t(cell[0]);
    h = h * 0x9E3779B97F4A7C15ull + std::uint64_t(cell[1]);
    h = h * 0x9E3779B97F4A7C15ull + std::uint64_t(cell[2]);
    return h ^ (h >> 31);
}
