#include "exact/mesh/TopoCache.h"

#include "exact/ExactInternalError.h"
#include "exact/HugePages.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace exact {

namespace {

constexpr std::uint32_t kDropped = std::numeric_limits<std::uint32_t>::max();

// A triangle side met while the cache is built, in the group of its lower
// vertex: the higher vertex and the triangle's index.
struct SidePair
{
    std::uint32_t hi;
    std::uint32_t tri;
};

// Groups this small are matched by a scan; larger ones (fans around a vertex
// of high valence) through a sort.
constexpr std::size_t kScannedGroup = 32;

// The sides of one low vertex, in triangle order, split into edges by high
// vertex: each edge's triangles in triangle order, the edges in the order of
// their first triangle. Calls makeEdge(hi, first, count) per edge, with the
// edge's sides gathered at [first, first + count).
template <class MakeEdge>
void forEachEdgeOf(SidePair* group, std::size_t count, std::vector<SidePair>& scratch, MakeEdge makeEdge)
{
    if (count <= kScannedGroup) {
        // Gathers each edge's sides to the front of what is left.
        for (std::size_t i = 0; i < count;) {
            std::size_t end = i + 1;
            for (std::size_t j = i + 1; j < count; ++j) {
                if (group[j].hi == group[i].hi) {
                    const SidePair moved = group[j];
                    for (std::size_t k = j; k > end; --k)
                        group[k] = group[k - 1];
                    group[end++] = moved;
                }
            }
            makeEdge(group[i].hi, group + i, end - i);
            i = end;
        }
        return;
    }
    // By high vertex, keeping triangle order; then the edges by first triangle.
    scratch.assign(group, group + count);
    std::vector<std::uint32_t> order(count);
    for (std::uint32_t k = 0; k < count; ++k)
        order[k] = k;
    // Ties by index keep triangle order.
    std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
        return scratch[x].hi < scratch[y].hi || (scratch[x].hi == scratch[y].hi && x < y);
    });
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // (first side, start in order)
    for (std::uint32_t k = 0; k < count; ++k)
        if (k == 0 || scratch[order[k]].hi != scratch[order[k - 1]].hi)
            runs.push_back({order[k], k});
    std::sort(runs.begin(), runs.end());
    std::size_t out = 0;
    for (const auto& run : runs) {
        const std::size_t first = out;
        const std::uint32_t hi = scratch[order[run.second]].hi;
        for (std::uint32_t k = run.second; k < count && scratch[order[k]].hi == hi; ++k)
            group[out++] = scratch[order[k]];
        makeEdge(hi, group + first, out - first);
    }
}

// The corner of tri that is not an end of the edge.
int oppositeCorner(const TopoTri* tri, const TopoEdge* edge)
{
    for (int k = 0; k < 3; ++k)
        if (tri->cornerVertices[k] != edge->endVertices[0] && tri->cornerVertices[k] != edge->endVertices[1])
            return k;
    ensureFailed(__FILE__, __LINE__, "edge of its triangle");
}

}  // namespace

TopoCache::TopoCache(ExactMesh& mesh)
    : m_mesh(mesh)
{
    build();
}

TopoCache::~TopoCache() = default;

void TopoCache::build()
{
    const auto vertexCount = std::uint32_t(m_mesh.vertexArray.size());
    std::vector<TopoVert*> verts;
    resizeAdvised(verts, vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        verts[i] = newVert();
        verts[i]->meshIndex = i;
    }

    // Each triangle's sides (lo, hi) in triangle order, grouped by lo with a
    // stable counting sort.
    const std::size_t triangleCount = m_mesh.triangleArray.size();
    std::vector<std::size_t> groupStart;
    resizeAdvised(groupStart, std::size_t(vertexCount) + 1);
    for (const ExactMesh::Tri& mt : m_mesh.triangleArray) {
        EXACT_ENSURE(mt.a < vertexCount && mt.b < vertexCount && mt.c < vertexCount);
        EXACT_ENSURE(mt.a != mt.b && mt.b != mt.c && mt.a != mt.c);
        const std::uint32_t low = std::min(mt.a, std::min(mt.b, mt.c));
        const std::uint32_t mid = std::max(std::min(mt.a, mt.b), std::min(std::max(mt.a, mt.b), mt.c));
        groupStart[low + 1] += 2;
        groupStart[mid + 1] += 1;
    }
    for (std::uint32_t v = 0; v < vertexCount; ++v)
        groupStart[v + 1] += groupStart[v];
    std::vector<SidePair> sides;
    resizeAdvised(sides, 3 * std::size_t(triangleCount));
    std::vector<TopoTri*> tris;
    resizeAdvised(tris, triangleCount);
    {
        std::vector<std::size_t> fill(groupStart.begin(), groupStart.end() - 1);
        const auto& mts = m_mesh.triangleArray;
        // Vertex numbers of a shuffled mesh send every corner to a cold
        // vertex and a cold side slot: their loads are started a few
        // triangles ahead, in two steps, as the second depends on the first.
        constexpr std::size_t kFar = 24, kNear = 8;
        auto prefetchFar = [&](const ExactMesh::Tri& m) {
            for (std::uint32_t v : {m.a, m.b, m.c}) {
                __builtin_prefetch(verts[v]);
                __builtin_prefetch(&fill[v]);
            }
        };
        auto prefetchNear = [&](const ExactMesh::Tri& m) {
            for (std::uint32_t v : {m.a, m.b, m.c}) {
                const auto& list = verts[v]->triangleList;
                __builtin_prefetch(list.data() + list.size(), 1);
                __builtin_prefetch(&sides[fill[v]], 1);
            }
        };
        for (std::size_t t = 0; t < triangleCount; ++t) {
            if (t + kFar < triangleCount)
                prefetchFar(mts[t + kFar]);
            if (t + kNear < triangleCount)
                prefetchNear(mts[t + kNear]);
            const ExactMesh::Tri& mt = mts[t];
            TopoTri* tri = newTri();
            tris[t] = tri;
            tri->meshIndex = std::uint32_t(t);
            const std::uint32_t corner[3] = {mt.a, mt.b, mt.c};
            for (int k = 0; k < 3; ++k) {
                tri->cornerVertices[k] = verts[corner[k]];
                verts[corner[k]]->triangleList.push_back(tri);
            }
            std::uint32_t s[3] = {mt.a, mt.b, mt.c};
            std::sort(s, s + 3);
            sides[fill[s[0]]++] = SidePair{s[1], std::uint32_t(t)};
            sides[fill[s[0]]++] = SidePair{s[2], std::uint32_t(t)};
            sides[fill[s[1]]++] = SidePair{s[2], std::uint32_t(t)};
        }
    }

    std::vector<SidePair> scratch;
    for (std::uint32_t lo = 0; lo < vertexCount; ++lo) {
        forEachEdgeOf(sides.data() + groupStart[lo], groupStart[lo + 1] - groupStart[lo], scratch,
                      [&](std::uint32_t hi, const SidePair* first, std::size_t count) {
                          TopoEdge* edge = newEdge();
                          edge->endVertices[0] = verts[lo];
                          edge->endVertices[1] = verts[hi];
                          verts[lo]->edgeList.push_back(edge);
                          verts[hi]->edgeList.push_back(edge);
                          for (std::size_t k = 0; k < count; ++k) {
                              TopoTri* tri = tris[first[k].tri];
                              edge->triangleList.push_back(tri);
                              tri->sideEdges[oppositeCorner(tri, edge)] = edge;
                          }
                      });
    }
}

void TopoCache::unlinkEdge(TopoEdge* edge)
{
    edge->endVertices[0]->edgeList.remove(edge);
    edge->endVertices[1]->edgeList.remove(edge);
    freeEdge(edge);
}

void TopoCache::deleteTriangle(TopoTri* tri)
{
    for (int k = 0; k < 3; ++k) {
        tri->cornerVertices[k]->triangleList.remove(tri);
        tri->sideEdges[k]->triangleList.remove(tri);
    }
    for (TopoEdge* edge : tri->sideEdges)
        if (edge->triangleList.empty())
            unlinkEdge(edge);
    for (TopoVert* vert : tri->cornerVertices)
        if (vert->triangleList.empty())
            freeVert(vert);
    freeTri(tri);
}

void TopoCache::flipTriangle(TopoTri* tri)
{
    std::swap(tri->cornerVertices[0], tri->cornerVertices[1]);
    std::swap(tri->sideEdges[0], tri->sideEdges[1]);
    EXACT_ENSURE(tri->meshIndex < m_mesh.triangleArray.size());
    ExactMesh::Tri& mt = m_mesh.triangleArray[tri->meshIndex];
    std::swap(mt.a, mt.b);
    ExactMesh::refreshRecord(mt);
}

void TopoCache::commitToMesh()
{
    auto& vertices = m_mesh.vertexArray;
    auto& triangles = m_mesh.triangleArray;

    std::vector<std::uint32_t> vertexMap(vertices.size(), kDropped);
    m_verts.forEach([&](TopoVert* v) {
        EXACT_ENSURE(v->meshIndex < vertices.size());
        vertexMap[v->meshIndex] = 0;
    });
    std::vector<std::uint32_t> triangleMap(triangles.size(), kDropped);
    m_tris.forEach([&](TopoTri* t) {
        EXACT_ENSURE(t->meshIndex < triangles.size());
        triangleMap[t->meshIndex] = 0;
        ExactMesh::Tri& mt = triangles[t->meshIndex];
        mt.a = t->cornerVertices[0]->meshIndex;
        mt.b = t->cornerVertices[1]->meshIndex;
        mt.c = t->cornerVertices[2]->meshIndex;
    });

    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
        if (vertexMap[i] == kDropped)
            continue;
        vertexMap[i] = kept;
        vertices[kept++] = vertices[i];
    }
    vertices.resize(kept);
    m_verts.forEach([&](TopoVert* v) { v->meshIndex = vertexMap[v->meshIndex]; });

    kept = 0;
    for (std::uint32_t i = 0; i < triangles.size(); ++i) {
        if (triangleMap[i] == kDropped)
            continue;
        triangleMap[i] = kept;
        ExactMesh::Tri mt = triangles[i];
        mt.a = vertexMap[mt.a];
        mt.b = vertexMap[mt.b];
        mt.c = vertexMap[mt.c];
        EXACT_ENSURE(mt.a != kDropped && mt.b != kDropped && mt.c != kDropped);
        ExactMesh::refreshRecord(mt);
        triangles[kept++] = mt;
    }
    triangles.resize(kept);
    m_tris.forEach([&](TopoTri* t) { t->meshIndex = triangleMap[t->meshIndex]; });
}

}  // namespace exact
