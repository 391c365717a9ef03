#include "boolOperation/detail/OrvoSoupSurface.h"

#include "boolOperation/detail/OrvoSoupWork.h"
#include "exact/HugePages.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr std::uint32_t kNone = ~std::uint32_t(0);

std::uint32_t soupBits(float f)
{
    f += 0.0f;  // -0 equals +0
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

std::uint64_t soupHash(const QVector3D& p)
{
    return detail::soupMix((std::uint64_t(soupBits(p.x())) << 32 | soupBits(p.y()))
                           ^ (std::uint64_t(soupBits(p.z())) << 17));
}

bool soupSame(const QVector3D& a, const QVector3D& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

// One edge filed under its lower vertex: the higher one and the corner whose
// edge it is.
struct SoupEdgeEntry
{
    std::uint32_t high;
    std::uint32_t corner;
};

// The surface's lists run to tens of megabytes on a large mesh, where
// first-touch faults on small pages cost more than the work that fills them.
template <typename T>
void soupAssign(std::vector<T>& list, std::size_t count, const T& value)
{
    exact::reserveAdvised(list, count);
    list.assign(count, value);
}

}  // namespace

bool OrvoSoupSurface::build(const QList<QVector3D>& vertices, const QList<unsigned int>& indices)
{
    m_points.clear();
    m_triangles.clear();
    if (!mergePoints(vertices, indices) || !pairEdges() || !orient())
        return false;
    splitPinchedVertices();
    keepAlive();
    return true;
}

bool OrvoSoupSurface::mergePoints(const QList<QVector3D>& vertices, const QList<unsigned int>& indices)
{
    const auto count = std::size_t(vertices.size());
    std::vector<std::uint32_t> firstOf;
    soupAssign(firstOf, count, kNone);
    for (unsigned int index : indices) {
        if (index >= count)
            return false;
        firstOf[index] = index;
    }
    std::size_t size = 64;
    while (size < 2 * count)
        size *= 2;
    std::vector<std::uint32_t> slots;
    soupAssign(slots, size, kNone);
    const std::size_t mask = size - 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (firstOf[i] == kNone)
            continue;
        const QVector3D& p = vertices[i];
        for (std::size_t slot = std::size_t(soupHash(p)) & mask;; slot = (slot + 1) & mask) {
            if (slots[slot] == kNone) {
                slots[slot] = i;
                break;
            }
            if (soupSame(vertices[slots[slot]], p)) {
                firstOf[i] = slots[slot];
                break;
            }
        }
    }
    // Triangles over the first of equal points; those with a repeated
    // corner cover nothing and go. The points left in use keep their order.
    std::vector<std::uint32_t> renumbered;
    soupAssign(renumbered, count, kNone);
    exact::reserveAdvised(m_triangles, std::size_t(indices.size() / 3));
    for (qsizetype t = 0; t + 2 < indices.size(); t += 3) {
        const Triangle v = {firstOf[indices[t]], firstOf[indices[t + 1]], firstOf[indices[t + 2]]};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue;
        m_triangles.push_back(v);
        renumbered[v[0]] = renumbered[v[1]] = renumbered[v[2]] = 0;
    }
    std::uint32_t next = 0;
    exact::reserveAdvised(m_points, count);
    for (std::size_t i = 0; i < count; ++i) {
        if (renumbered[i] == 0) {
            renumbered[i] = next++;
            m_points.push_back(vertices[qsizetype(i)]);
        }
    }
    detail::runSoupSlices(m_triangles.size(), std::size_t(1) << 16, [&](std::size_t first, std::size_t last) {
        for (std::size_t t = first; t < last; ++t) {
            for (std::uint32_t& v : m_triangles[t])
                v = renumbered[v];
        }
    });
    return !m_triangles.empty();
}

// Each corner's edge (corner k to k + 1) meets at most one edge of another
// triangle. Edges are filed under their lower vertex, and each vertex's list
// is matched by the higher one. First, a triangle with an edge on an earlier
// triangle with the same third corner repeats it and is dropped (decided in
// the list of its lowest vertex, which holds two of its edges); then the
// edges left are matched, each vertex's list on its own.
bool OrvoSoupSurface::pairEdges()
{
    const std::size_t corners = 3 * m_triangles.size();
    const std::size_t points = m_points.size();
    std::vector<std::uint32_t> start;
    soupAssign(start, points + 1, 0u);
    const auto cornerAt = [this](std::uint32_t c) { return m_triangles[c / 3][c % 3]; };
    const auto nextOf = [](std::uint32_t c) { return c - c % 3 + (c % 3 + 1) % 3; };
    for (std::uint32_t c = 0; c < corners; ++c)
        ++start[std::min(cornerAt(c), cornerAt(nextOf(c))) + 1];
    for (std::size_t v = 0; v < points; ++v)
        start[v + 1] += start[v];
    // Written whole below, so left unset here.
    const std::unique_ptr<SoupEdgeEntry[]> entries(new SoupEdgeEntry[corners]);
    exact::adviseHugePages(entries.get(), corners * sizeof(SoupEdgeEntry));
    {
        std::vector<std::uint32_t> fill;
        exact::reserveAdvised(fill, points);
        fill.assign(start.begin(), start.end() - 1);
        for (std::uint32_t c = 0; c < corners; ++c) {
            const std::uint32_t a = cornerAt(c), b = cornerAt(nextOf(c));
            entries[fill[std::min(a, b)]++] = SoupEdgeEntry{std::max(a, b), c};
        }
    }
    soupAssign(m_dropped, m_triangles.size(), char(0));
    soupAssign(m_twin, corners, std::int32_t(-1));
    soupAssign(m_sameWay, corners, char(0));
    const auto thirdOf = [&](std::uint32_t c) { return cornerAt(nextOf(nextOf(c))); };
    constexpr std::size_t kLarge = 1u << 15;
    detail::runSoupSlices(points, kLarge, [&](std::size_t from, std::size_t to) {
        for (std::size_t v = from; v < to; ++v) {
            SoupEdgeEntry* first = entries.get() + start[v];
            SoupEdgeEntry* last = entries.get() + start[v + 1];
            std::sort(first, last, [](const SoupEdgeEntry& x, const SoupEdgeEntry& y) {
                return x.high != y.high ? x.high < y.high : x.corner < y.corner;
            });
            for (SoupEdgeEntry* run = first; run != last;) {
                SoupEdgeEntry* end = run;
                while (end != last && end->high == run->high)
                    ++end;
                for (SoupEdgeEntry* e = run + 1; e < end; ++e) {
                    const std::uint32_t third = thirdOf(e->corner);
                    if (third < v)
                        continue;
                    for (SoupEdgeEntry* earlier = run; earlier != e; ++earlier) {
                        if (thirdOf(earlier->corner) == third) {
                            m_dropped[e->corner / 3] = 1;
                            break;
                        }
                    }
                }
                run = end;
            }
        }
    });
    std::atomic<bool> manifold{true};
    detail::runSoupSlices(points, kLarge, [&](std::size_t from, std::size_t to) {
        for (std::size_t v = from; v < to && manifold.load(std::memory_order_relaxed); ++v) {
            const SoupEdgeEntry* last = entries.get() + start[v + 1];
            for (const SoupEdgeEntry* run = entries.get() + start[v]; run != last;) {
                std::uint32_t kept[2];
                int held = 0;
                const std::uint32_t high = run->high;
                for (; run != last && run->high == high; ++run) {
                    if (m_dropped[run->corner / 3])
                        continue;
                    if (held == 2) {
                        manifold.store(false);
                        return;
                    }
                    kept[held++] = run->corner;
                }
                if (held == 2) {
                    m_twin[kept[0]] = std::int32_t(kept[1]);
                    m_twin[kept[1]] = std::int32_t(kept[0]);
                    const char same = cornerAt(kept[0]) == cornerAt(kept[1]);
                    m_sameWay[kept[0]] = m_sameWay[kept[1]] = same;
                }
            }
        }
    });
    return manifold.load();
}

// Each piece keeps the winding of its first triangle; a triangle whose
// shared edge runs the same way as its neighbour's turns.
bool OrvoSoupSurface::orient()
{
    const std::size_t count = m_triangles.size();
    std::vector<char> turned, seen;
    soupAssign(turned, count, char(0));
    soupAssign(seen, count, char(0));
    std::vector<std::uint32_t> stack;
    for (std::uint32_t seed = 0; seed < count; ++seed) {
        if (seen[seed] || m_dropped[seed])
            continue;
        seen[seed] = 1;
        stack.push_back(seed);
        while (!stack.empty()) {
            const std::uint32_t t = stack.back();
            stack.pop_back();
            for (std::uint32_t c = 3 * t; c < 3 * t + 3; ++c) {
                if (m_twin[c] < 0)
                    continue;
                const auto other = std::uint32_t(m_twin[c]) / 3;
                const char wanted = char(turned[t] ^ m_sameWay[c]);
                if (seen[other]) {
                    if (turned[other] != wanted)
                        return false;
                    continue;
                }
                seen[other] = 1;
                turned[other] = wanted;
                stack.push_back(other);
            }
        }
    }
    // Turning swaps the second and third corners: corner 0's edge becomes
    // corner 2's, corner 1's stays, corner 2's becomes corner 0's.
    const auto moved = [&turned](std::uint32_t c) {
        if (!turned[c / 3] || c % 3 == 1)
            return c;
        return c % 3 == 0 ? c + 2 : c - 2;
    };
    // The twin of corner moved(c) is moved(twin of c): each value moves, then
    // a turned triangle's first and third entries change places.
    for (std::int32_t& twin : m_twin) {
        if (twin >= 0)
            twin = std::int32_t(moved(std::uint32_t(twin)));
    }
    for (std::size_t t = 0; t < count; ++t) {
        if (turned[t]) {
            std::swap(m_triangles[t][1], m_triangles[t][2]);
            std::swap(m_twin[3 * t], m_twin[3 * t + 2]);
        }
    }
    m_sameWay.clear();
    return true;
}

// The corners round one vertex, walking from triangle to triangle across
// shared edges from corner c: forward across the edge leaving the vertex,
// then, on an open fan, backward from c across the edge entering it.
void OrvoSoupSurface::fanFrom(std::uint32_t c, std::vector<std::uint32_t>& fan) const
{
    fan.clear();
    fan.push_back(c);
    const auto nextOf = [](std::uint32_t k) { return k - k % 3 + (k % 3 + 1) % 3; };
    const auto previousOf = [](std::uint32_t k) { return k - k % 3 + (k % 3 + 2) % 3; };
    for (std::uint32_t at = c;;) {
        const std::int32_t twin = m_twin[at];
        if (twin < 0)
            break;
        // The twin enters the vertex; the neighbour's corner after it is there.
        at = nextOf(std::uint32_t(twin));
        if (at == c)
            return;
        fan.push_back(at);
    }
    for (std::uint32_t at = c;;) {
        const std::int32_t twin = m_twin[previousOf(at)];
        if (twin < 0)
            break;
        at = std::uint32_t(twin);
        fan.push_back(at);
    }
}

// A vertex whose triangles form more than one fan keeps the first (the one
// with its lowest triangle) and each other fan gets a point of its own,
// added after the others, as the kernel's orientation splits it.
void OrvoSoupSurface::splitPinchedVertices()
{
    const std::size_t count = m_triangles.size();
    // A vertex is pinched when the fan of one of its corners (any one: a fan
    // is walked whole from each of its corners) holds fewer than all of them.
    std::vector<std::uint32_t> corners, someCorner;
    soupAssign(corners, m_points.size(), 0u);
    soupAssign(someCorner, m_points.size(), 0u);
    for (std::uint32_t c = 0; c < 3 * count; ++c) {
        if (m_dropped[c / 3])
            continue;
        const std::uint32_t v = m_triangles[c / 3][c % 3];
        ++corners[v];
        someCorner[v] = c;
    }
    std::vector<char> pinched;
    soupAssign(pinched, m_points.size(), char(0));
    detail::runSoupSlices(m_points.size(), std::size_t(1) << 15, [&](std::size_t first, std::size_t last) {
        std::vector<std::uint32_t> walk;
        for (std::size_t v = first; v < last; ++v) {
            if (corners[v] == 0)
                continue;
            fanFrom(someCorner[v], walk);
            if (walk.size() != corners[v])
                pinched[v] = 1;
        }
    });
    if (std::find(pinched.begin(), pinched.end(), char(1)) == pinched.end())
        return;
    std::vector<std::uint32_t> fan;
    std::vector<std::vector<std::uint32_t>> cornersOf(m_points.size());
    for (std::uint32_t c = 0; c < 3 * count; ++c) {
        const std::uint32_t v = m_triangles[c / 3][c % 3];
        if (!m_dropped[c / 3] && pinched[v])
            cornersOf[v].push_back(c);
    }
    std::vector<char> met(3 * count, 0);
    for (std::uint32_t v = 0; v < cornersOf.size(); ++v) {
        bool first = true;
        for (std::uint32_t c : cornersOf[v]) {
            if (met[c])
                continue;
            fanFrom(c, fan);
            for (std::uint32_t k : fan)
                met[k] = 1;
            if (first) {
                first = false;
                continue;
            }
            const auto copy = std::uint32_t(m_points.size());
            m_points.push_back(m_points[v]);
            for (std::uint32_t k : fan)
                m_triangles[k / 3][k % 3] = copy;
        }
    }
}

void OrvoSoupSurface::keepAlive()
{
    std::size_t kept = 0;
    std::vector<std::int32_t> moved(m_triangles.size(), -1);
    for (std::size_t t = 0; t < m_triangles.size(); ++t) {
        if (m_dropped[t])
            continue;
        moved[t] = std::int32_t(kept);
        m_triangles[kept++] = m_triangles[t];
    }
    if (kept == m_triangles.size())
        return;
    std::vector<std::int32_t> twin(3 * kept, -1);
    for (std::size_t t = 0; t < moved.size(); ++t) {
        if (moved[t] < 0)
            continue;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t other = m_twin[3 * t + std::size_t(k)];
            if (other >= 0)
                twin[3 * std::size_t(moved[t]) + std::size_t(k)] =
                    3 * moved[std::size_t(other) / 3] + other % 3;
        }
    }
    m_triangles.resize(kept);
    m_twin.swap(twin);
}

std::vector<std::vector<std::uint32_t>> OrvoSoupSurface::openLoops() const
{
    // Each vertex on a border has one open edge ending at it (one fan).
    std::vector<std::uint32_t> openInto;
    soupAssign(openInto, m_points.size(), kNone);
    for (std::uint32_t c = 0; c < m_twin.size(); ++c) {
        if (m_twin[c] < 0)
            openInto[m_triangles[c / 3][(c % 3 + 1) % 3]] = c;
    }
    std::vector<char> taken;
    soupAssign(taken, m_twin.size(), char(0));
    std::vector<std::vector<std::uint32_t>> loops;
    for (std::uint32_t c = 0; c < m_twin.size(); ++c) {
        if (m_twin[c] >= 0 || taken[c])
            continue;
        // The border runs against the open edge: from its end to its start,
        // then on along the open edge that ends where this one starts.
        std::vector<std::uint32_t> loop;
        loop.push_back(m_triangles[c / 3][(c % 3 + 1) % 3]);
        for (std::uint32_t at = c; !taken[at];) {
            taken[at] = 1;
            const std::uint32_t from = m_triangles[at / 3][at % 3];
            at = openInto[from];
            if (at == kNone)
                break;
            if (!taken[at])
                loop.push_back(from);
        }
        loops.push_back(std::move(loop));
    }
    return loops;
}

std::vector<std::vector<std::uint32_t>> OrvoSoupSurface::trianglesTouching(
    const std::vector<std::vector<std::uint32_t>>& loops) const
{
    std::vector<std::uint32_t> loopOf;
    soupAssign(loopOf, m_points.size(), kNone);
    for (std::uint32_t k = 0; k < loops.size(); ++k) {
        for (std::uint32_t v : loops[k])
            loopOf[v] = k;
    }
    std::vector<std::vector<std::uint32_t>> touching(loops.size());
    for (std::uint32_t t = 0; t < m_triangles.size(); ++t) {
        std::uint32_t last = kNone;
        for (std::uint32_t v : m_triangles[t]) {
            const std::uint32_t k = loopOf[v];
            if (k != kNone && k != last) {
                if (touching[k].empty() || touching[k].back() != t)
                    touching[k].push_back(t);
                last = k;
            }
        }
    }
    return touching;
}
