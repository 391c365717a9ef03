#include "exact/mesh/BoolProblem.h"

#include "exact/ExactRandom.h"
#include "exact/StableSort.h"
#include "exact/mesh/RayCast.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>
#include <vector>

namespace exact {

namespace {

constexpr std::uint32_t kUnassigned = std::numeric_limits<std::uint32_t>::max();

class DisjointSets
{
public:
    explicit DisjointSets(std::size_t n)
        : m_parent(n)
    {
        std::iota(m_parent.begin(), m_parent.end(), 0u);
    }
    std::uint32_t find(std::uint32_t i)
    {
        while (m_parent[i] != i)
            i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    void join(std::uint32_t a, std::uint32_t b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::uint32_t> m_parent;
};

double doubleArea(const ExactMesh& mesh, std::uint32_t t)
{
    const auto& tri = mesh.triangleArray[t];
    const ExactVertex& a = mesh.vertexArray[tri.a];
    const ExactVertex& b = mesh.vertexArray[tri.b];
    const ExactVertex& c = mesh.vertexArray[tri.c];
    const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// How many of a piece's largest triangles may serve as the ray's start
// before the piece counts as lying on the other surface.
constexpr std::size_t kReferenceTries = 8;

}  // namespace

BoolProblem::BoolProblem(ExactMesh& first, int attemptLimit)
    : m_mesh(first)
    , m_attemptLimit(attemptLimit)
{
}

BoolProblem::TriCode BoolProblem::unionRule(std::uint8_t d) { return (d & 2) ? Delete : Keep; }

BoolProblem::TriCode BoolProblem::differenceRule(std::uint8_t d)
{
    if (d == 1 || d == 2)
        return Delete;
    return d == 3 ? Flip : Keep;
}

BoolProblem::TriCode BoolProblem::intersectionRule(std::uint8_t d) { return (d & 2) ? Keep : Delete; }

BoolProblem::TriCode BoolProblem::symmetricDifferenceRule(std::uint8_t d) { return (d & 2) ? Flip : Keep; }

void BoolProblem::prepare(const ExactMesh& second)
{
    for (auto& t : m_mesh.triangleArray)
        t.data.boolLabel = 0;
    ExactMesh labelled = second;
    for (auto& t : labelled.triangleArray)
        t.data.boolLabel = 1;
    m_mesh.appendDisjoint(labelled);
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    auto start = Clock::now();
    {
        IsctProblem problem(m_mesh, m_attemptLimit);
        problem.findIntersectionsWithRetries();
        m_attempts = problem.attempts();
        m_phases.search = seconds(start);
        start = Clock::now();
        problem.splitAllIntersectionsAndCommit();
    }
    m_phases.cut = seconds(start);
    start = Clock::now();
    classify();
    m_phases.classify = seconds(start);
}

bool BoolProblem::isInside(std::uint32_t t, std::uint8_t operand) { return sideOf(t, operand) == RaySide::Inside; }

RaySide BoolProblem::sideOf(std::uint32_t t, std::uint8_t operand) const
{
    const auto& tri = m_mesh.triangleArray[t];
    const ExactVertex& a = m_mesh.vertexArray[tri.a];
    const ExactVertex& b = m_mesh.vertexArray[tri.b];
    const ExactVertex& c = m_mesh.vertexArray[tri.c];
    const double p[3] = {(a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0, (a.z + b.z + c.z) / 3.0};
    return castRay(m_mesh, p, std::uint8_t(operand ^ 1), ExactRandom::engine());
}

std::uint32_t BoolProblem::referenceTriangle(const std::vector<std::uint32_t>& piece) const
{
    std::uint32_t best = piece.front();
    double bestArea = 0.0;
    for (const std::uint32_t t : piece) {
        const double area = doubleArea(m_mesh, t);
        if (area > bestArea) {
            best = t;
            bestArea = area;
        }
    }
    return best;
}

void BoolProblem::classify()
{
    auto& triangles = m_mesh.triangleArray;
    auto graph = m_mesh.createEGraphCache<BoolEdata>();
    graph.forEachEntry([&](std::uint32_t, std::uint32_t, EGraphEntry<BoolEdata>& entry) {
        const std::uint8_t first = triangles[entry.tids[0]].data.boolLabel;
        for (const std::uint32_t t : entry.tids)
            if (triangles[t].data.boolLabel != first)
                entry.data.isIntersection = 1;
    });

    DisjointSets sets(triangles.size());
    graph.forEachEntry([&](std::uint32_t, std::uint32_t, EGraphEntry<BoolEdata>& entry) {
        std::uint32_t head[2] = {kUnassigned, kUnassigned};
        for (const std::uint32_t t : entry.tids) {
            const int group = entry.data.isIntersection ? (triangles[t].data.boolLabel & 1) : 0;
            if (head[group] == kUnassigned)
                head[group] = t;
            else
                sets.join(head[group], t);
        }
    });

    std::vector<std::vector<std::uint32_t>> pieces;
    std::vector<std::uint32_t> pieceOfRoot(triangles.size(), kUnassigned);
    for (std::uint32_t t = 0; t < triangles.size(); ++t) {
        const std::uint32_t root = sets.find(t);
        if (pieceOfRoot[root] == kUnassigned) {
            pieceOfRoot[root] = std::uint32_t(pieces.size());
            pieces.emplace_back();
        }
        pieces[pieceOfRoot[root]].push_back(t);
    }

    std::vector<std::uint8_t> visited(triangles.size(), 0);
    std::deque<std::uint32_t> queue;
    for (const auto& piece : pieces) {
        std::uint32_t ref = referenceTriangle(piece);
        const std::uint8_t operand = triangles[ref].data.boolLabel & 1;
        RaySide side = sideOf(ref, operand);
        if (side == RaySide::OnSurface) {
            // The centre lies on the other surface; start from another
            // large triangle of the piece.
            std::vector<std::uint32_t> byArea(piece);
            stableSort(byArea.begin(), byArea.end(), [this](std::uint32_t a, std::uint32_t b) {
                return doubleArea(m_mesh, a) > doubleArea(m_mesh, b);
            });
            for (std::size_t i = 0; i < byArea.size() && i < kReferenceTries && side == RaySide::OnSurface; ++i) {
                ref = byArea[i];
                side = sideOf(ref, operand);
            }
        }
        if (side == RaySide::Inside)
            triangles[ref].data.boolLabel |= 2;
        visited[ref] = 1;
        queue.push_back(ref);
        while (!queue.empty()) {
            const std::uint32_t t = queue.front();
            queue.pop_front();
            const std::uint32_t corner[3] = {triangles[t].a, triangles[t].b, triangles[t].c};
            for (int k = 0; k < 3; ++k) {
                auto& entry = graph(corner[k], corner[(k + 1) % 3]);
                const std::uint8_t s = (triangles[t].data.boolLabel & 2) ^ (entry.data.isIntersection ? 2 : 0);
                for (const std::uint32_t n : entry.tids) {
                    if (visited[n] || (triangles[n].data.boolLabel & 1) != operand)
                        continue;
                    triangles[n].data.boolLabel |= s;
                    visited[n] = 1;
                    queue.push_back(n);
                }
            }
        }
    }
}

void BoolProblem::applyTriangleRule(Rule rule)
{
    auto& vertices = m_mesh.vertexArray;
    auto& triangles = m_mesh.triangleArray;
    std::vector<std::uint8_t> used(vertices.size(), 0);  // 1: by any triangle, 2: by a kept one
    std::size_t kept = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        ExactMesh::Tri t = triangles[i];
        for (const std::uint32_t v : {t.a, t.b, t.c})
            used[v] |= 1;
        const TriCode code = rule(t.data.boolLabel);
        if (code == Delete)
            continue;
        if (code == Flip)
            std::swap(t.a, t.b);
        for (const std::uint32_t v : {t.a, t.b, t.c})
            used[v] |= 2;
        triangles[kept++] = t;
    }
    triangles.resize(kept);
    std::vector<std::uint32_t> map(vertices.size(), kUnassigned);
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
        if (used[i] == 1)
            continue;
        map[i] = next;
        vertices[next++] = vertices[i];
    }
    vertices.resize(next);
    for (auto& t : triangles) {
        t.a = map[t.a];
        t.b = map[t.b];
        t.c = map[t.c];
        ExactMesh::refreshRecord(t);
    }
}

}  // namespace exact
