// A node of the edge hierarchy: inner nodes have two children, leaves hold
// up to eight blob indices.
#pragma once

#include "exact/PoolTags.h"
#include "exact/ShortVector.h"
#include "exact/accel/BBox3d.h"

#include <cstdint>

namespace exact {

template <class Item>
struct AABVHNode
{
    BBox3d box;
    AABVHNode* left = nullptr;
    AABVHNode* right = nullptr;
    ShortVector<std::uint32_t, 8, pooltag::LeafBlobIndices> blobIds;

    bool isLeaf() const { return left == nullptr; }
};

}  // namespace exact
