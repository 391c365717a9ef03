#include "instances/OrvoNormalGroups.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace {

std::uint32_t normalGroupBitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float normalGroupFloatOf(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool normalGroupNear(float a, float b)
{
    return std::fabs(double(a) - double(b)) <= OrvoNormalGroups::kTolerance;
}

// Cells twice the tolerance wide: a key's tolerance interval spans at most two.
std::int64_t normalGroupCell(double value)
{
    return std::int64_t(std::floor(value / (2.0 * OrvoNormalGroups::kTolerance)));
}

std::uint64_t normalGroupCellKey(std::int64_t cy, std::int64_t cx)
{
    return (std::uint64_t(cy) << 32) ^ (std::uint64_t(cx) & 0xffffffffu);
}

}  // namespace

std::size_t OrvoNormalGroups::BitsHash::operator()(const Bits& b) const
{
    std::uint64_t h = (std::uint64_t(b.x) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(b.y) * 0xC2B2AE3D27D4EB4Full);
    h ^= std::uint64_t(b.z) * 0x165667B19E3779F9ull;
    return std::size_t(h ^ (h >> 29));
}

void OrvoNormalGroups::add(const QVector3D& n)
{
    if (!std::isfinite(n.x()) || !std::isfinite(n.y()) || !std::isfinite(n.z()))
        return;
    ++m_counts[Bits{normalGroupBitsOf(n.x()), normalGroupBitsOf(n.y()), normalGroupBitsOf(n.z())}];
}

bool OrvoNormalGroups::keyLess(const QVector3D& a, const QVector3D& b)
{
    if (a.z() != b.z())
        return a.z() < b.z();
    if (a.y() != b.y())
        return a.y() < b.y();
    return a.x() < b.x();
}

std::vector<OrvoNormalGroups::Group> OrvoNormalGroups::takeGroups()
{
    std::vector<Group> keys;
    keys.reserve(m_counts.size());
    for (const auto& [bits, count] : m_counts)
        keys.push_back({QVector3D(normalGroupFloatOf(bits.x), normalGroupFloatOf(bits.y), normalGroupFloatOf(bits.z)),
                        count});
    m_counts = {};
    std::sort(keys.begin(), keys.end(), [](const Group& a, const Group& b) { return keyLess(a.key, b.key); });

    // Groups are founded in key order, so their z never falls; only those whose
    // z lies within the tolerance below the current key can take it. They are
    // kept in a window, indexed by their (y, x) cells.
    std::vector<Group> groups;
    std::deque<std::size_t> window;
    std::unordered_multimap<std::uint64_t, std::size_t> cells;
    auto cellKeyOf = [](const QVector3D& key) {
        return normalGroupCellKey(normalGroupCell(key.y()), normalGroupCell(key.x()));
    };
    for (const Group& entry : keys) {
        const QVector3D& k = entry.key;
        while (!window.empty() && double(groups[window.front()].key.z()) < double(k.z()) - kTolerance) {
            const std::size_t old = window.front();
            window.pop_front();
            auto range = cells.equal_range(cellKeyOf(groups[old].key));
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second == old) {
                    cells.erase(it);
                    break;
                }
            }
        }
        std::size_t found = groups.size();
        if (!window.empty()) {
            const std::int64_t y0 = normalGroupCell(double(k.y()) - kTolerance);
            const std::int64_t y1 = normalGroupCell(double(k.y()) + kTolerance);
            const std::int64_t x0 = normalGroupCell(double(k.x()) - kTolerance);
            const std::int64_t x1 = normalGroupCell(double(k.x()) + kTolerance);
            for (std::int64_t cy = y0; cy <= y1; ++cy) {
                for (std::int64_t cx = x0; cx <= x1; ++cx) {
                    auto range = cells.equal_range(normalGroupCellKey(cy, cx));
                    for (auto it = range.first; it != range.second; ++it) {
                        const QVector3D& g = groups[it->second].key;
                        // The earliest group in key order wins.
                        if (it->second < found && normalGroupNear(g.x(), k.x()) && normalGroupNear(g.y(), k.y()) &&
                            normalGroupNear(g.z(), k.z()))
                            found = it->second;
                    }
                }
            }
        }
        if (found < groups.size()) {
            groups[found].count += entry.count;
            continue;
        }
        groups.push_back(entry);
        window.push_back(groups.size() - 1);
        cells.emplace(cellKeyOf(k), groups.size() - 1);
    }
    return groups;
}
