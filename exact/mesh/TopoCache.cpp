#include "exact/mesh/TopoCache.h"

#include "exact/ExactInternalError.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace exact {

namespace {

constexpr std::uint32_t kDropped = std::numeric_limits<std::uint32_t>::max();

// Triangles registered under one vertex pair while the cache is built.
struct BuildEntry
{
    std::uint32_t hi = 0;
    ShortVector<TopoTri*, 2, pooltag::EdgeTriangles> tris;
};

using BuildList = ShortVector<BuildEntry, 8, pooltag::BuildTableEntries>;

void registerPair(std::vector<BuildList>& table, std::uint32_t lo, std::uint32_t hi, TopoTri* tri)
{
    BuildList& list = table[lo];
    for (BuildEntry& entry : list) {
        if (entry.hi == hi) {
            entry.tris.push_back(tri);
            return;
        }
    }
    list.push_back(BuildEntry());
    list.back().hi = hi;
    list.back().tris.push_back(tri);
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
    std::vector<TopoVert*> verts(vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        verts[i] = newVert();
        verts[i]->meshIndex = i;
    }

    std::vector<BuildList> table(vertexCount);
    for (std::uint32_t t = 0; t < m_mesh.triangleArray.size(); ++t) {
        const ExactMesh::Tri& mt = m_mesh.triangleArray[t];
        EXACT_ENSURE(mt.a < vertexCount && mt.b < vertexCount && mt.c < vertexCount);
        EXACT_ENSURE(mt.a != mt.b && mt.b != mt.c && mt.a != mt.c);
        TopoTri* tri = newTri();
        tri->meshIndex = t;
        const std::uint32_t corner[3] = {mt.a, mt.b, mt.c};
        for (int k = 0; k < 3; ++k) {
            tri->cornerVertices[k] = verts[corner[k]];
            verts[corner[k]]->triangleList.push_back(tri);
        }
        std::uint32_t s[3] = {mt.a, mt.b, mt.c};
        std::sort(s, s + 3);
        registerPair(table, s[0], s[1], tri);
        registerPair(table, s[0], s[2], tri);
        registerPair(table, s[1], s[2], tri);
    }

    for (std::uint32_t lo = 0; lo < vertexCount; ++lo) {
        for (BuildEntry& entry : table[lo]) {
            TopoEdge* edge = newEdge();
            edge->endVertices[0] = verts[lo];
            edge->endVertices[1] = verts[entry.hi];
            verts[lo]->edgeList.push_back(edge);
            verts[entry.hi]->edgeList.push_back(edge);
            for (TopoTri* tri : entry.tris) {
                edge->triangleList.push_back(tri);
                tri->sideEdges[oppositeCorner(tri, edge)] = edge;
            }
        }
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
