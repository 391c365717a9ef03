#pragma once

#include <QList>
#include <QPair>

#include <cstdint>

struct MstEdge
{
    std::int32_t weight = 0;
    std::int32_t u = 0;
    std::int32_t v = 0;
};

struct MstGraph
{
    QList<MstEdge> edges;
    std::int32_t vertexCount = 0;
    std::int32_t edgeCount = 0;
};

// Kruskal over edges already sorted by ascending weight: appends the accepted
// edges as (u, v) in acceptance order and returns the sum of their weights.
// The union-find is sized by the vertex count; edges whose ends lie outside
// 0 .. vertexCount - 1 are skipped.
std::int64_t kruskalMinimumSpanningTree(const MstGraph& graph, QList<QPair<int, int>>& tree);
