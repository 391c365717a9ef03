// A node of the edge hierarchy: inner nodes have two children, leaves name
// a run of up to eight blob positions.
#pragma once

#include "exact/accel/BBox3d.h"

#include <cstdint>

namespace exact {

// Consecutive blob positions [first, first + count).
struct BlobRange
{
    std::uint32_t first = 0;
    std::uint32_t count = 0;

    std::uint32_t size() const { return count; }
    std::uint32_t operator[](std::uint32_t k) const { return first + k; }
};

template <class Item>
struct AABVHNode
{
    BBox3d box;
    AABVHNode* left = nullptr;
    AABVHNode* right = nullptr;
    BlobRange blobIds;

    bool isLeaf() const { return left == nullptr; }
};

}  // namespace exact
