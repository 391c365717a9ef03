// Axis-aligned bounding-volume hierarchy over geometry blobs, built by
// median splits on x, y, z in turn and queried with a box. The engine
// builds one over all edges per intersection attempt.
#pragma once

#include "exact/ExactInternalError.h"
#include "exact/ExactRandom.h"
#include "exact/ItemPool.h"
#include "exact/accel/AABVHNode.h"
#include "exact/accel/GeomBlob.h"

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace exact {

template <class Item>
class AABVH
{
public:
    using Node = AABVHNode<Item>;
    static constexpr std::uint32_t kLeafSize = 8;

    // Pivots come from `random`, the engine's generator during an operation.
    AABVH(const std::vector<GeomBlob<Item>>& blobs, ExactRandom& random)
        : m_blobs(blobs)
        , m_ids(blobs.size())
        , m_random(random)
    {
        EXACT_ENSURE_AT("exact/accel/aabvh", blobs.size() > 0);
        std::iota(m_ids.begin(), m_ids.end(), 0u);
        m_root = build(0, std::uint32_t(m_ids.size()), 2);
        // Leaves name positions in build order; laying the blobs out in that
        // order keeps each leaf's blobs together in memory for the queries.
        std::vector<GeomBlob<Item>> ordered;
        ordered.reserve(m_blobs.size());
        for (const std::uint32_t id : m_ids)
            ordered.push_back(m_blobs[id]);
        m_blobs.swap(ordered);
    }
    AABVH(const AABVH&) = delete;
    AABVH& operator=(const AABVH&) = delete;

    // Calls action(item) for every blob whose box overlaps (or touches) box.
    template <class Action>
    void query(const BBox3d& box, Action&& action) const
    {
        std::vector<const Node*> stack;
        stack.push_back(m_root);
        while (!stack.empty()) {
            const Node* node = stack.back();
            stack.pop_back();
            if (!node->box.overlaps(box))
                continue;
            if (!node->isLeaf()) {
                stack.push_back(node->left);
                stack.push_back(node->right);
                continue;
            }
            for (std::uint32_t k = 0; k < node->blobIds.size(); ++k) {
                const GeomBlob<Item>& blob = m_blobs[node->blobIds[k]];
                if (blob.box.overlaps(box))
                    action(blob.id);
            }
        }
    }

    const Node* root() const { return m_root; }
    // The blob a leaf names: leaves hold positions in the build's order.
    const GeomBlob<Item>& blob(std::uint32_t position) const { return m_blobs[position]; }

private:
    Node* build(std::uint32_t begin, std::uint32_t end, int lastAxis)
    {
        EXACT_ENSURE_AT("exact/accel/aabvh", end - begin > 0);
        Node* node = m_nodes.create();
        if (end - begin <= kLeafSize) {
            // Positions, not blob numbers: no later split moves a leaf's range.
            for (std::uint32_t i = begin; i < end; ++i) {
                node->blobIds.push_back(i);
                node->box.expand(m_blobs[m_ids[i]].box);
            }
            return node;
        }
        const int axis = (lastAxis + 1) % 3;
        const std::uint32_t mid = (begin + end) / 2;
        select(mid, begin, end, axis);
        node->left = build(begin, mid, axis);
        node->right = build(mid, end, axis);
        node->box.expand(node->left->box);
        node->box.expand(node->right->box);
        return node;
    }

    double coord(std::uint32_t position, int axis) const { return m_blobs[m_ids[position]].point[axis]; }

    // Quickselect: afterwards no coordinate before `target` is above the one
    // at `target` and none after it is below (equal values may fall either side).
    void select(std::uint32_t target, std::uint32_t begin, std::uint32_t end, int axis)
    {
        while (end - 1 != target) {
            const double v = coord(begin + std::uint32_t(m_random.below(end - begin)), axis);
            std::uint32_t front = begin;
            std::uint32_t back = end - 1;
            while (front < back) {
                if (coord(front, axis) < v) {
                    ++front;
                } else if (coord(back, axis) > v) {
                    --back;
                } else {
                    std::swap(m_ids[front], m_ids[back]);
                    ++front;
                    --back;
                }
            }
            if (front == back && !(coord(front, axis) > v))
                ++front;
            if (target < front)
                end = front;
            else
                begin = front;
        }
    }

    std::vector<GeomBlob<Item>> m_blobs;
    std::vector<std::uint32_t> m_ids;
    ExactRandom& m_random;
    ItemPool<Node> m_nodes;
    Node* m_root = nullptr;
};

}  // namespace exact
