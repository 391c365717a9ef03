// The flat mesh: vertices and triangles that index them. The mesh
// triangle's a, b, c are the indices every stage reads; the data record
// keeps a refreshed copy.
#pragma once

#include "exact/HugePages.h"
#include "exact/mesh/EGraphCache.h"
#include "exact/mesh/ExactTriangle.h"
#include "exact/mesh/ExactVertex.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace exact {

template <class VertData, class TriData>
class Mesh
{
public:
    struct Tri
    {
        TriData data;
        std::uint32_t a, b, c;
    };

    // The largest unsigned 32-bit value marks dropped vertices, so counts
    // stay below it.
    static constexpr std::size_t kMaxCount = std::numeric_limits<std::uint32_t>::max() - 1;

    Mesh() = default;
    Mesh(const std::vector<VertData>& vertices, const std::vector<TriData>& triangles)
        : vertexArray(vertices)
    {
        checkCounts(vertices.size(), triangles.size());
        reserveAdvised(triangleArray, triangles.size());
        for (const TriData& t : triangles)
            triangleArray.push_back(Tri{t, t.a, t.b, t.c});
    }
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;
    virtual ~Mesh() = default;

    // Appends other's vertices and triangles, shifting its indices past ours.
    void appendDisjoint(const Mesh& other)
    {
        checkCounts(vertexArray.size() + other.vertexArray.size(),
                    triangleArray.size() + other.triangleArray.size());
        const auto offset = std::uint32_t(vertexArray.size());
        reserveAdvised(vertexArray, vertexArray.size() + other.vertexArray.size());
        vertexArray.insert(vertexArray.end(), other.vertexArray.begin(), other.vertexArray.end());
        reserveAdvised(triangleArray, triangleArray.size() + other.triangleArray.size());
        for (const Tri& t : other.triangleArray)
            triangleArray.push_back(Tri{t.data, t.a + offset, t.b + offset, t.c + offset});
    }

    // action(record, vertex a, vertex b, vertex c) in array order.
    template <class Action>
    void forEachTriangle(Action&& action) const
    {
        for (const Tri& t : triangleArray)
            action(t.data, vertexArray[t.a], vertexArray[t.b], vertexArray[t.c]);
    }

    static void refreshRecord(Tri& t)
    {
        t.data.a = t.a;
        t.data.b = t.b;
        t.data.c = t.c;
    }

    template <class Edata>
    EGraphCache<Edata> createEGraphCache() const
    {
        EGraphCache<Edata> graph(vertexArray.size());
        for (std::uint32_t t = 0; t < triangleArray.size(); ++t) {
            const Tri& tri = triangleArray[t];
            const std::uint32_t pairs[6][2] = {{tri.a, tri.b}, {tri.b, tri.a}, {tri.a, tri.c},
                                               {tri.c, tri.a}, {tri.b, tri.c}, {tri.c, tri.b}};
            for (const auto& p : pairs)
                graph(p[0], p[1]).tids.push_back(t);
        }
        return graph;
    }

    std::vector<VertData> vertexArray;
    std::vector<Tri> triangleArray;

private:
    static void checkCounts(std::size_t vertices, std::size_t triangles)
    {
        if (vertices > kMaxCount || triangles > kMaxCount)
            throw std::length_error("exact mesh exceeds 2^32 - 2 vertices or triangles");
    }
};

using ExactMesh = Mesh<ExactVertex, ExactTriangle>;

}  // namespace exact
