// The edge hierarchy over a torus's edges: one build, and one query per
// triangle box, as one intersection attempt does them.
#include "MeshFixtures.h"

#include "exact/ExactRandom.h"
#include "exact/accel/AABVH.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using exact::BBox3d;
using exact::GeomBlob;

// Grows a box over count corners. The min and max start from what a default BBox3d holds, so the
// result is tight only if that default is inverted, with its minimum above its maximum.
BBox3d boxOf(const exact::ExactVertex* const* corners, int count)
{
    BBox3d box;
    for (int i = 0; i < count; ++i) {
        const double p[3] = {corners[i]->x, corners[i]->y, corners[i]->z};
        for (int k = 0; k < 3; ++k) {
            box.minp[k] = std::min(box.minp[k], p[k]);
            box.maxp[k] = std::max(box.maxp[k], p[k]);
        }
    }
    return box;
}

struct TorusBoxes
{
    std::vector<GeomBlob<std::uint32_t>> edges;
    std::vector<BBox3d> triangles;
};

// Built on the first call and shared by both benchmarks, which fetch it before their timed loops
// so that making the torus is not measured.
const TorusBoxes& torusBoxes()
{
    static const TorusBoxes boxes = [] {
        std::mt19937_64 rng(9);
        const exact::ExactMesh mesh = exact::test::shuffledTorus(400, 400, rng);
        TorusBoxes b;
        for (const auto& t : mesh.triangleArray) {
            const exact::ExactVertex* c[3] = {&mesh.vertexArray[t.a], &mesh.vertexArray[t.b], &mesh.vertexArray[t.c]};
            b.triangles.push_back(boxOf(c, 3));
            for (int k = 0; k < 3; ++k) {
                const exact::ExactVertex* e[2] = {c[k], c[(k + 1) % 3]};
                // Both pointers lie in one vertexArray, so they compare as indices do: a triangle
                // 3, 7, 5 keeps 3-7 and drops 7-5 and 5-3, which its neighbours hold as 5-7 and
                // 3-5.
                if (e[0] < e[1]) {  // each edge once: its two triangles hold it in both orders
                    // The id is the edge's own position in edges, read before the push.
                    GeomBlob<std::uint32_t> blob{boxOf(e, 2), {}, std::uint32_t(b.edges.size())};
                    for (int a = 0; a < 3; ++a)
                        blob.point[a] = 0.5 * (blob.box.minp[a] + blob.box.maxp[a]);
                    b.edges.push_back(blob);
                }
            }
        }
        return b;
    }();
    return boxes;
}

// Nodes whose box a query opens, to tell a poor tree from a slow walk.
std::uint64_t visitedNodes(const exact::AABVH<std::uint32_t>& tree, const std::vector<BBox3d>& queries)
{
    std::uint64_t visited = 0;
    for (const BBox3d& box : queries) {
        // The root is dereferenced unchecked, so the tree must hold at least one edge.
        std::vector<const exact::AABVHNode<std::uint32_t>*> stack{tree.root()};
        while (!stack.empty()) {
            const auto* node = stack.back();
            stack.pop_back();
            if (!node->box.overlaps(box))
                continue;
            // Counted after the overlap test, so a child that was pushed and then rejected adds
            // nothing.
            ++visited;
            if (!node->isLeaf()) {
                stack.push_back(node->left);
                stack.push_back(node->right);
            }
        }
    }
    return visited;
}

void BM_AABVHBuildTorusEdges(benchmark::State& state)
{
    const TorusBoxes& boxes = torusBoxes();
    exact::ExactRandom random(1);
    for (auto _ : state) {
        // The tree dies at the end of each pass, so the timing covers its destruction too.
        exact::AABVH<std::uint32_t> tree(boxes.edges, random);
        benchmark::DoNotOptimize(tree.root());
    }
    state.counters["edges"] = double(boxes.edges.size());
}

void BM_AABVHQueryEveryTriangle(benchmark::State& state)
{
    const TorusBoxes& boxes = torusBoxes();
    exact::ExactRandom random(1);
    const exact::AABVH<std::uint32_t> tree(boxes.edges, random);
    // Sums over all iterations, hence the division by both the iterations and the triangles below.
    std::uint64_t hits = 0;
    for (auto _ : state)
        for (const BBox3d& box : boxes.triangles)
            tree.query(box, [&](std::uint32_t) { ++hits; });
    state.counters["triangles"] = double(boxes.triangles.size());
    // This second walk runs after the timed loop and so costs the measurement nothing.
    state.counters["nodesPerQuery"] = double(visitedNodes(tree, boxes.triangles)) / double(boxes.triangles.size());
    state.counters["hitsPerQuery"] = double(hits) / double(state.iterations()) / double(boxes.triangles.size());
}

}  // namespace

BENCHMARK(BM_AABVHBuildTorusEdges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AABVHQueryEveryTriangle)->Unit(benchmark::kMillisecond);
