/*
 * Builds a minimum spanning tree by taking edges in the given order and keeping those that join
 * two separate components. Components are trees in the parent array, and findRoot names each by
 * its root. A graph that is not connected gives a spanning forest.
 */
#include "scene/KruskalMinimumSpanningTree.h"

#include <algorithm>
#include <vector>

namespace {

int findRoot(std::vector<int>& parent, int x)
{
    while (parent[std::size_t(x)] != x) {
        // Halving: each visited entry moves one step closer to the root.
        parent[std::size_t(x)] = parent[std::size_t(parent[std::size_t(x)])];
        x = parent[std::size_t(x)];
    }
    return x;
}

}  // namespace

std::int64_t kruskalMinimumSpanningTree(const MstGraph& graph, QList<QPair<int, int>>& tree)
{
    if (graph.vertexCount <= 0)
        return 0;
    const std::size_t slots = std::size_t(graph.vertexCount) + 2;
    std::vector<int> parent(slots), size(slots, 1);
    for (std::size_t i = 0; i < slots; ++i)
        parent[i] = int(i);
    std::int64_t sum = 0;
    // A negative edgeCount reads no edges, and one beyond the list is cut to the list's size.
    const qsizetype count = std::min<qsizetype>(qMax(graph.edgeCount, 0), graph.edges.size());
    for (qsizetype i = 0; i < count; ++i) {
        const MstEdge& e = graph.edges[i];
        if (e.u < 0 || e.v < 0 || e.u >= graph.vertexCount || e.v >= graph.vertexCount)
            continue;
        const int ru = findRoot(parent, e.u), rv = findRoot(parent, e.v);
        // Equal roots mean the edge would close a cycle. With edges 0-1, 1-2, 0-2 of weights 1, 2,
        // 3, the third finds root 0 at both ends and is dropped, so the sum is 3.
        if (ru == rv)
            continue;
        // Sizes are kept up to date at roots only. Hanging the smaller tree under the larger keeps
        // the paths short.
        if (size[std::size_t(ru)] < size[std::size_t(rv)]) {
            parent[std::size_t(ru)] = rv;
            size[std::size_t(rv)] += size[std::size_t(ru)];
        } else {
            parent[std::size_t(rv)] = ru;
            size[std::size_t(ru)] += size[std::size_t(rv)];
        }
        tree.append(qMakePair(int(e.u), int(e.v)));
        sum += e.weight;
    }
    return sum;
}
