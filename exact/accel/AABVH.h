// Axis-aligned bounding-volume hierarchy over geometry blobs, built by
// median splits on x, y, z in turn and queried with a box. The engine
// builds one over all edges of a mesh and refits it after vertices move.
#pragma once

#include "exact/ExactInternalError.h"
#include "exact/ExactRandom.h"
#include "exact/HugePages.h"
#include "exact/ParallelChunks.h"
#include "exact/accel/AABVHNode.h"
#include "exact/accel/GeomBlob.h"

#include <cstdint>
#include <future>
#include <unordered_map>
#include <utility>
#include <vector>

namespace exact {

template <class Item>
class AABVH
{
public:
    using Node = AABVHNode<Item>;
    static constexpr std::uint32_t kLeafSize = 8;

    // Pivots come from generators seeded by one draw from `random`, the
    // engine's generator during an operation: one per node, so that the
    // subtrees build on threads of their own and give the same tree.
    AABVH(const std::vector<GeomBlob<Item>>& blobs, ExactRandom& random)
        : m_seed(random.next())
    {
        EXACT_ENSURE_AT("exact/accel/aabvh", blobs.size() > 0);
        auto blobAt = [&](std::uint32_t i) { return blobs[i]; };
        buildOver(std::uint32_t(blobs.size()), blobAt);
    }

    // The same over n blobs that blobAt(i) makes on request (from any thread).
    template <class BlobAt>
    AABVH(std::uint32_t n, BlobAt&& blobAt, ExactRandom& random)
        : m_seed(random.next())
    {
        EXACT_ENSURE_AT("exact/accel/aabvh", n > 0);
        buildOver(n, blobAt);
    }
    AABVH(const AABVH&) = delete;
    AABVH& operator=(const AABVH&) = delete;

    // Calls action(item) for every blob whose box overlaps (or touches) box.
    template <class Action>
    void query(const BBox3d& box, Action&& action) const
    {
        // Depth-first, second child first, with the pending first children
        // on a fixed stack: a median-split tree of any 32-bit count is
        // less than 64 levels deep.
        const Node* stack[kStackDepth];
        std::uint32_t top = 0;
        const Node* node = root();
        while (true) {
            if (node->box.overlaps(box)) {
                if (!node->isLeaf()) {
                    stack[top++] = node->left;
                    node = node->right;
                    continue;
                }
                const GeomBlob<Item>* blob = &m_blobs[node->blobIds.first];
                for (std::uint32_t k = 0; k < node->blobIds.count; ++k)
                    if (blob[k].box.overlaps(box))
                        action(blob[k].id);
            }
            if (top == 0)
                return;
            node = stack[--top];
        }
    }

    // Calls pair(task, a, b) once for every two distinct blobs whose boxes
    // overlap (or touch), walking the tree against itself: node pairs whose
    // boxes part are never opened, and no blob asks from the root. The walk
    // is cut into independent tasks run on threads (`task` tells them
    // apart); it ends early once stop() holds.
    template <class Pair, class Stop>
    void forEachOverlappingPair(Pair&& pair, Stop&& stop) const
    {
        constexpr std::size_t kTasks = 2048;
        std::vector<NodePair> tasks{{root(), root()}};
        for (bool opened = true; opened && tasks.size() < kTasks;) {
            std::vector<NodePair> next;
            opened = false;
            for (const NodePair& p : tasks)
                opened = openPair(p, next) || opened;
            tasks.swap(next);
        }
        runParallelChunks(tasks.size(), [&](std::size_t task) {
            const auto atTask = [&](Item a, Item b) { pair(task, a, b); };
            walkPair(tasks[task], atTask, stop);
        });
    }

    // Gives every blob the box boxOf(item) and widens or narrows the node
    // boxes to match; the split structure stays as built.
    template <class BoxOf>
    void refit(BoxOf&& boxOf)
    {
        for (GeomBlob<Item>& blob : m_blobs)
            blob.box = boxOf(blob.id);
        // Children follow their parent in the node array.
        for (std::size_t i = m_nodes.size(); i-- > 0;) {
            Node& node = m_nodes[i];
            node.box = BBox3d();
            if (node.isLeaf()) {
                for (std::uint32_t k = 0; k < node.blobIds.count; ++k)
                    node.box.expand(m_blobs[node.blobIds.first + k].box);
            } else {
                node.box.expand(node.left->box);
                node.box.expand(node.right->box);
            }
        }
    }

    const Node* root() const { return &m_nodes.front(); }
    std::uint32_t size() const { return std::uint32_t(m_blobs.size()); }
    // The blob a leaf names: leaves hold positions in the build's order.
    const GeomBlob<Item>& blob(std::uint32_t position) const { return m_blobs[position]; }

private:
    static constexpr std::uint32_t kStackDepth = 64;

    struct NodePair
    {
        const Node* a;
        const Node* b;
    };

    // The at most three child pairs one pair opens into.
    struct ShortPairs
    {
        NodePair items[3];
        std::size_t count = 0;
        void push_back(const NodePair& p) { items[count++] = p; }
        const NodePair* begin() const { return items; }
        const NodePair* end() const { return items + count; }
    };

    static double extentOf(const Node* n)
    {
        return (n->box.maxp[0] - n->box.minp[0]) + (n->box.maxp[1] - n->box.minp[1]) + (n->box.maxp[2] - n->box.minp[2]);
    }

    // The pairs of children whose boxes overlap, appended to `out`; a pair
    // of leaves (or a leaf with itself) is appended as it is. False for that.
    template <class Out>
    static bool openPair(const NodePair& p, Out& out)
    {
        const Node* a = p.a;
        const Node* b = p.b;
        if (a == b) {
            if (a->isLeaf()) {
                out.push_back(p);
                return false;
            }
            out.push_back({a->left, a->left});
            out.push_back({a->right, a->right});
            if (a->left->box.overlaps(a->right->box))
                out.push_back({a->left, a->right});
            return true;
        }
        if (a->isLeaf() && b->isLeaf()) {
            out.push_back(p);
            return false;
        }
        // The larger one opens, so that both sides shrink together.
        if (b->isLeaf() || (!a->isLeaf() && extentOf(a) >= extentOf(b))) {
            for (const Node* c : {a->left, a->right})
                if (c->box.overlaps(b->box))
                    out.push_back({c, b});
        } else {
            for (const Node* c : {b->left, b->right})
                if (a->box.overlaps(c->box))
                    out.push_back({a, c});
        }
        return true;
    }

    template <class Pair, class Stop>
    void walkPair(const NodePair& p, Pair& pair, Stop& stop) const
    {
        if (stop())
            return;
        if (p.a->isLeaf() && p.b->isLeaf()) {
            const GeomBlob<Item>* first = &m_blobs[p.a->blobIds.first];
            const GeomBlob<Item>* second = &m_blobs[p.b->blobIds.first];
            const bool same = p.a == p.b;
            for (std::uint32_t i = 0; i < p.a->blobIds.count; ++i)
                for (std::uint32_t j = same ? i + 1 : 0; j < p.b->blobIds.count; ++j)
                    if (first[i].box.overlaps(second[j].box))
                        pair(first[i].id, second[j].id);
            return;
        }
        ShortPairs children;
        openPair(p, children);
        for (const NodePair& c : children)
            walkPair(c, pair, stop);
    }
    // Subtrees this near the root and this large build on threads of their own.
    static constexpr int kThreadedDepth = 3;
    static constexpr std::uint32_t kThreadedSize = 1u << 14;

    // A blob's split point and its number, moved together by the selection
    // so that the splits read memory in order.
    struct SplitPoint
    {
        double point[3];
        std::uint32_t blob;
    };

    // Split points first, then the nodes and the blobs in leaf order.
    template <class BlobAt>
    void buildOver(std::uint32_t n, BlobAt& blobAt)
    {
        reserveAdvised(m_split, n);
        for (std::uint32_t i = 0; i < n; ++i) {
            const GeomBlob<Item> b = blobAt(i);
            m_split.push_back(SplitPoint{{b.point[0], b.point[1], b.point[2]}, i});
        }
        resizeAdvised(m_nodes, nodeCount(n));
        resizeAdvised(m_blobs, n);
        build(blobAt, 0, 0, n, 2, 0);
        std::vector<SplitPoint>().swap(m_split);
        m_nodeCounts.clear();
    }

    // Nodes of the tree over n blobs; the split sizes depend on n alone.
    std::uint32_t nodeCount(std::uint32_t n)
    {
        if (n <= kLeafSize)
            return 1;
        const auto known = m_nodeCounts.find(n);
        if (known != m_nodeCounts.end())
            return known->second;
        const std::uint32_t count = 1 + nodeCount(n / 2) + nodeCount(n - n / 2);
        m_nodeCounts.emplace(n, count);
        return count;
    }

    // The count nodeCount found for n; read-only, so threads may ask.
    std::uint32_t countedNodes(std::uint32_t n) const { return n <= kLeafSize ? 1 : m_nodeCounts.at(n); }

    // Builds the subtree over [begin, end) into the nodes from `index` on,
    // in depth-first order, first child first.
    template <class BlobAt>
    void build(BlobAt& blobAt, std::uint32_t index, std::uint32_t begin, std::uint32_t end, int lastAxis, int depth)
    {
        EXACT_ENSURE_AT("exact/accel/aabvh", end - begin > 0);
        Node* node = &m_nodes[index];
        if (end - begin <= kLeafSize) {
            // No later split moves a leaf's range: its blobs take their
            // places in leaf order, so a leaf's blobs lie together.
            node->blobIds = {begin, end - begin};
            for (std::uint32_t i = begin; i < end; ++i) {
                m_blobs[i] = blobAt(m_split[i].blob);
                node->box.expand(m_blobs[i].box);
            }
            return;
        }
        const int axis = (lastAxis + 1) % 3;
        const std::uint32_t mid = begin + (end - begin) / 2;
        ExactRandom random(m_seed ^ (std::uint64_t(index) * 0x9E3779B97F4A7C15ull));
        select(random, mid, begin, end, axis);
        const std::uint32_t right = index + 1 + countedNodes(mid - begin);
        node->left = &m_nodes[index + 1];
        node->right = &m_nodes[right];
        if (depth < kThreadedDepth && end - begin >= kThreadedSize) {
            auto first = std::async(std::launch::async, [&] { build(blobAt, index + 1, begin, mid, axis, depth + 1); });
            build(blobAt, right, mid, end, axis, depth + 1);
            first.get();
        } else {
            build(blobAt, index + 1, begin, mid, axis, depth + 1);
            build(blobAt, right, mid, end, axis, depth + 1);
        }
        node->box.expand(node->left->box);
        node->box.expand(node->right->box);
    }

    // Quickselect: afterwards no coordinate before `target` is above the one
    // at `target` and none after it is below (equal values may fall either side).
    void select(ExactRandom& random, std::uint32_t target, std::uint32_t begin, std::uint32_t end, int axis)
    {
        SplitPoint* s = m_split.data();
        while (end - 1 != target) {
            const double v = s[begin + std::uint32_t(random.below(end - begin))].point[axis];
            std::uint32_t front = begin;
            std::uint32_t back = end - 1;
            while (front < back) {
                if (s[front].point[axis] < v) {
                    ++front;
                } else if (s[back].point[axis] > v) {
                    --back;
                } else {
                    std::swap(s[front], s[back]);
                    ++front;
                    --back;
                }
            }
            if (front == back && !(s[front].point[axis] > v))
                ++front;
            if (target < front)
                end = front;
            else
                begin = front;
        }
    }

    std::uint64_t m_seed;
    std::vector<GeomBlob<Item>> m_blobs;
    std::vector<SplitPoint> m_split;
    std::unordered_map<std::uint32_t, std::uint32_t> m_nodeCounts;
    std::vector<Node> m_nodes;
};

}  // namespace exact
