#include "instances/OrvoNormalGroups.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <QElapsedTimer>
#include <cstdio>

namespace {

std::uint32_t normalGroupBitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint64_t normalGroupMix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

bool normalGroupNear(float a, float b)
{
    return std::fabs(double(a) - double(b)) <= OrvoNormalGroups::kTolerance;
}

// Cells twice the tolerance wide in y and x: a key's tolerance interval
// spans at most two of them along each.
std::int64_t normalGroupCell(double value)
{
    return std::int64_t(std::floor(value / (2.0 * OrvoNormalGroups::kTolerance)));
}

// The groups whose z still lies within the tolerance of the keys to come,
// filed by their (y, x) cell, each cell a chain through the groups, in an
// open-addressing table. A key that no group can take empties the table at
// once (a new generation), so it only ever holds one run of close z values
// and stays small. For unit normals a cell holds the few groups whose z is
// nearly ±sqrt(1 - x² - y²), so chains stay short.
class NormalGroupCells
{
public:
    NormalGroupCells() { resize(1024); }

    void clear()
    {
        ++m_generation;
        m_count = 0;
    }

    // The first group of the cell's chain, or -1.
    int head(std::int64_t cy, std::int64_t cx) const
    {
        const std::size_t at = find(keyOf(cy, cx));
        return m_generations[at] == m_generation ? m_heads[at] : -1;
    }

    // Puts the group in front of its cell's chain; returns the old head.
    int push(std::int64_t cy, std::int64_t cx, int group)
    {
        if (2 * (m_count + 1) > m_keys.size())
            resize(2 * m_keys.size());
        const std::uint64_t key = keyOf(cy, cx);
        const std::size_t at = find(key);
        int old = -1;
        if (m_generations[at] == m_generation) {
            old = m_heads[at];
        } else {
            m_generations[at] = m_generation;
            m_keys[at] = key;
            ++m_count;
        }
        m_heads[at] = group;
        return old;
    }

private:
    static std::uint64_t keyOf(std::int64_t cy, std::int64_t cx)
    {
        return std::uint64_t(cy) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(cx);
    }
    std::size_t find(std::uint64_t key) const
    {
        const std::size_t mask = m_keys.size() - 1;
        std::size_t at = std::size_t(normalGroupMix(key)) & mask;
        while (m_generations[at] == m_generation && m_keys[at] != key)
            at = (at + 1) & mask;
        return at;
    }
    void resize(std::size_t capacity)
    {
        std::vector<std::uint64_t> keys(capacity, 0);
        std::vector<int> heads(capacity, -1);
        std::vector<std::uint32_t> generations(capacity, 0);
        keys.swap(m_keys);
        heads.swap(m_heads);
        generations.swap(m_generations);
        const std::uint32_t current = m_generation;
        m_generation = 1;
        m_count = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (generations[i] != current || current == 0)
                continue;
            const std::size_t at = find(keys[i]);
            m_generations[at] = m_generation;
            m_keys[at] = keys[i];
            m_heads[at] = heads[i];
            ++m_count;
        }
    }

    std::vector<std::uint64_t> m_keys;
    std::vector<int> m_heads;
    std::vector<std::uint32_t> m_generations;
    std::uint32_t m_generation = 0;
    std::size_t m_count = 0;
};

}  // namespace

void OrvoNormalGroups::add(const QVector3D& n)
{
    if (std::isfinite(n.x()) && std::isfinite(n.y()) && std::isfinite(n.z()))
        m_normals.push_back(n);
}

bool OrvoNormalGroups::keyLess(const QVector3D& a, const QVector3D& b)
{
    if (a.z() != b.z())
        return a.z() < b.z();
    if (a.y() != b.y())
        return a.y() < b.y();
    if (a.x() != b.x())
        return a.x() < b.x();
    // Equal values with other bits (0 and -0): any fixed order will do.
    const std::uint32_t az = normalGroupBitsOf(a.z()), bz = normalGroupBitsOf(b.z());
    if (az != bz)
        return az < bz;
    const std::uint32_t ay = normalGroupBitsOf(a.y()), by = normalGroupBitsOf(b.y());
    if (ay != by)
        return ay < by;
    return normalGroupBitsOf(a.x()) < normalGroupBitsOf(b.x());
}

std::vector<OrvoNormalGroups::Group> OrvoNormalGroups::takeGroups()
{
    std::vector<Group> groups;
    takeGroups(groups, {});
    return groups;
}

namespace {

constexpr std::size_t kNormalGroupBlock = 1u << 15;

// A merge sort in blocks, so that a stop is heard within one block's work.
bool normalGroupSort(std::vector<QVector3D>& normals, const std::function<bool()>& stop)
{
    const std::size_t n = normals.size();
    for (std::size_t i = 0; i < n; i += kNormalGroupBlock) {
        if (stop && stop())
            return false;
        std::sort(normals.begin() + std::ptrdiff_t(i), normals.begin() + std::ptrdiff_t(std::min(n, i + kNormalGroupBlock)),
                  &OrvoNormalGroups::keyLess);
    }
    for (std::size_t width = kNormalGroupBlock; width < n; width *= 2) {
        for (std::size_t i = 0; i + width < n; i += 2 * width) {
            if (stop && stop())
                return false;
            std::inplace_merge(normals.begin() + std::ptrdiff_t(i), normals.begin() + std::ptrdiff_t(i + width),
                               normals.begin() + std::ptrdiff_t(std::min(n, i + 2 * width)), &OrvoNormalGroups::keyLess);
        }
    }
    return true;
}

}  // namespace

bool OrvoNormalGroups::takeGroups(std::vector<Group>& groups, const std::function<bool()>& stop)
{
    groups.clear();
    std::vector<QVector3D> normals;
    normals.swap(m_normals);
    if (!normalGroupSort(normals, stop))
        return false;
    // Equal bits side by side: one key each, with its count.
    std::vector<Group> keys;
    for (std::size_t i = 0; i < normals.size();) {
        std::size_t j = i + 1;
        while (j < normals.size() && std::memcmp(&normals[j], &normals[i], sizeof(QVector3D)) == 0)
            ++j;
        keys.push_back({normals[i], int(j - i)});
        i = j;
    }
    normals = {};

    groups.reserve(keys.size());
    std::vector<int> next;  // the chains of the cells
    next.reserve(keys.size());
    NormalGroupCells cells;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (stop && i % kNormalGroupBlock == 0 && stop()) {
            groups.clear();
            return false;
        }
        const Group& entry = keys[i];
        const QVector3D& k = entry.key;
        // Groups are founded in key order, so the last one has the highest z:
        // when even it lies too low, no group can take the key.
        if (groups.empty() || double(groups.back().key.z()) < double(k.z()) - kTolerance) {
            cells.clear();
            const int index = int(groups.size());
            groups.push_back(entry);
            next.push_back(cells.push(normalGroupCell(k.y()), normalGroupCell(k.x()), index));
            continue;
        }
        const std::int64_t y0 = normalGroupCell(double(k.y()) - kTolerance);
        const std::int64_t y1 = normalGroupCell(double(k.y()) + kTolerance);
        const std::int64_t x0 = normalGroupCell(double(k.x()) - kTolerance);
        const std::int64_t x1 = normalGroupCell(double(k.x()) + kTolerance);
        int found = -1;
        for (std::int64_t cy = y0; cy <= y1; ++cy) {
            for (std::int64_t cx = x0; cx <= x1; ++cx) {
                for (int g = cells.head(cy, cx); g >= 0; g = next[std::size_t(g)]) {
                    const QVector3D& key = groups[std::size_t(g)].key;
                    // The earliest group in key order wins.
                    if ((found < 0 || g < found) && normalGroupNear(key.z(), k.z()) &&
                        normalGroupNear(key.y(), k.y()) && normalGroupNear(key.x(), k.x()))
                        found = g;
                }
            }
        }
        if (found >= 0) {
            groups[std::size_t(found)].count += entry.count;
            continue;
        }
        const int index = int(groups.size());
        groups.push_back(entry);
        next.push_back(cells.push(normalGroupCell(k.y()), normalGroupCell(k.x()), index));
    }
    return true;
}
