#include "boolOperation/detail/OrvoSoundSoup.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <atomic>
#include <cstdint>
#include <numeric>

namespace {

bool soupSamePoint(const QVector3D& p, const QVector3D& q)
{
    // Exactly equal, as the kernel merges them (QVector3D's own == is fuzzy).
    return p.x() == q.x() && p.y() == q.y() && p.z() == q.z();
}

// For each point, the first point of the list exactly equal to it.
std::vector<std::uint32_t> soupFirstEqualPoints(const QList<QVector3D>& vertices)
{
    const std::size_t n = std::size_t(vertices.size());
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    tbb::parallel_sort(order.begin(), order.end(), [&vertices](std::uint32_t a, std::uint32_t b) {
        const QVector3D& p = vertices[a];
        const QVector3D& q = vertices[b];
        if (p.x() != q.x())
            return p.x() < q.x();
        if (p.y() != q.y())
            return p.y() < q.y();
        if (p.z() != q.z())
            return p.z() < q.z();
        return a < b;
    });
    std::vector<std::uint32_t> first(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = order[i];
        const bool repeat = i > 0 && soupSamePoint(vertices[order[i - 1]], vertices[v]);
        first[v] = repeat ? first[order[i - 1]] : v;
    }
    return first;
}

// Every corner seen from its vertex: the triangle's next and previous vertex,
// listed per vertex.
struct SoupFans
{
    std::vector<std::size_t> first;  // per vertex, plus one end entry
    std::vector<std::array<std::uint32_t, 2>> corners;

    SoupFans(const std::vector<std::array<std::size_t, 3>>& triangles, std::size_t vertexCount)
        : first(vertexCount + 1, 0), corners(3 * triangles.size())
    {
        for (const auto& t : triangles)
            for (std::size_t v : t)
                ++first[v + 1];
        std::partial_sum(first.begin(), first.end(), first.begin());
        std::vector<std::size_t> next(first.begin(), first.end() - 1);
        for (const auto& t : triangles)
            for (int c = 0; c < 3; ++c)
                corners[next[t[c]]++] = {std::uint32_t(t[(c + 1) % 3]), std::uint32_t(t[(c + 2) % 3])};
    }

    // The triangles about the vertex close into one fan, each edge from it
    // held by exactly one triangle and each edge into it by exactly one: the
    // surface is closed, oriented and manifold there.
    bool closesOneFan(std::size_t v) const
    {
        const std::size_t begin = first[v];
        const std::size_t count = first[v + 1] - begin;
        if (count < 3)
            return false;
        std::size_t at = 0;
        std::size_t steps = 0;
        do {
            // The triangle after this one about the vertex starts with the
            // edge this one ends on.
            const std::uint32_t want = corners[begin + at][1];
            std::size_t found = count;
            for (std::size_t k = 0; k < count; ++k) {
                if (corners[begin + k][0] != want)
                    continue;
                if (found != count)
                    return false;
                found = k;
            }
            if (found == count)
                return false;
            at = found;
            ++steps;
        } while (at != 0 && steps < count);
        return at == 0 && steps == count;
    }
};

}  // namespace

bool OrvoSoundSoup::merge(const QList<QVector3D>& vertices, const QList<unsigned>& indices, OrvoSoundSoup& out)
{
    const std::size_t triangleCount = std::size_t(indices.size()) / 3;
    if (triangleCount == 0 || vertices.isEmpty())
        return false;
    const std::vector<std::uint32_t> firstEqual = soupFirstEqualPoints(vertices);
    // Merged points that some triangle uses, numbered in list order.
    std::vector<std::int32_t> number(std::size_t(vertices.size()), -1);
    for (qsizetype i = 0; i < qsizetype(3 * triangleCount); ++i)
        number[firstEqual[indices[i]]] = 0;
    std::vector<QVector3D> points;
    for (std::size_t v = 0; v < number.size(); ++v) {
        if (number[v] < 0)
            continue;
        number[v] = std::int32_t(points.size());
        points.push_back(vertices[qsizetype(v)]);
    }
    std::vector<std::array<std::size_t, 3>> triangles(triangleCount);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        auto& tri = triangles[t];
        for (std::size_t c = 0; c < 3; ++c)
            tri[c] = std::size_t(number[firstEqual[indices[qsizetype(3 * t + c)]]]);
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[2] == tri[0])
            return false;
    }
    const SoupFans fans(triangles, points.size());
    std::atomic<bool> sound{true};
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, points.size()), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t v = r.begin(); v != r.end() && sound.load(std::memory_order_relaxed); ++v) {
            if (!fans.closesOneFan(v))
                sound.store(false, std::memory_order_relaxed);
        }
    });
    if (!sound.load())
        return false;
    out.points = std::move(points);
    out.triangles = std::move(triangles);
    return true;
}
