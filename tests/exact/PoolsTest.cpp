// Short vectors, their block pools and item pools.
#include "AllocationCounter.h"

#include "exact/ItemPool.h"
#include "exact/ShortVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace exact;

namespace {

// Each test takes pools of its own through a tag, so it sees them fresh.
struct ChunkGrowthTag {};
struct GrowToHeapTag {};
struct NestedInnerTag {};
struct NestedOuterTag {};
struct CopyTag {};
struct ResizeTag {};

std::vector<std::size_t> chunkBlocks(const BlockPoolStats& s)
{
    return s.chunkBlocks;
}

// The vectors are held by pointer, so growth of the holding list never moves or copies one and the
// block counts stay exact.
TEST(BlockPool, ChunksDoubleFromTenWhenTheFreeListRunsDry)
{
    using Vec = ShortVector<std::uint32_t, 2, ChunkGrowthTag>;
    std::vector<std::unique_ptr<Vec>> held;
    // Ten blocks fill the first chunk and the eleventh opens one of 20. Those two are full at 10 +
    // 20 = 30, so the 31st block opens one of 40.
    const std::pair<int, std::vector<std::size_t>> steps[] = {
        {10, {10}}, {11, {10, 20}}, {30, {10, 20}}, {31, {10, 20, 40}}};
    for (const auto& [count, chunks] : steps) {
        // The vectors of earlier steps stay alive, so the steps take 10, 1, 19 and 1 new blocks.
        while (int(held.size()) < count)
            held.push_back(std::make_unique<Vec>());
        EXPECT_EQ(chunkBlocks(Vec::poolStats()), chunks) << count << " blocks taken";
        EXPECT_EQ(Vec::poolStats().blocksInUse, std::size_t(count));
    }
    held.clear();
    EXPECT_EQ(Vec::poolStats().blocksInUse, 0u);
    // All 10 + 20 + 40 blocks are free, including the 39 of the last chunk that were never handed
    // out.
    EXPECT_EQ(Vec::poolStats().freeBlocks, 70u);
    // Released blocks are reused: no new chunk for the next 70.
    for (int i = 0; i < 70; ++i)
        held.push_back(std::make_unique<Vec>());
    EXPECT_EQ(Vec::poolStats().chunkBlocks.size(), 3u);
}

TEST(ShortVector, GrowingPastInlineCapacityMovesToAHeapBufferAndReturnsTheBlock)
{
    using Vec = ShortVector<std::uint32_t, 2, GrowToHeapTag>;
    Vec v;
    v.append(7);
    v.append(8);
    EXPECT_EQ(Vec::poolStats().blocksInUse, 1u);
    // The count is read after the two inline elements are in, so the difference measures the third
    // append alone.
    const std::size_t before = test::heapAllocations();
    v.append(9);
    EXPECT_EQ(test::heapAllocations() - before, 1u);
    // Capacity doubles when it runs out: 2 becomes 4 at the third element and 8 at the fifth.
    EXPECT_EQ(v.capacity(), 4u);
    EXPECT_EQ(Vec::poolStats().blocksInUse, 0u);
    EXPECT_EQ(std::vector<std::uint32_t>(v.begin(), v.end()), (std::vector<std::uint32_t>{7, 8, 9}));
    v.append(10);
    v.append(11);
    EXPECT_EQ(v.capacity(), 8u);
}

TEST(ShortVector, RemoveSwapsTheLastElementIntoTheGap)
{
    struct Case {
        std::vector<int> start;
        int removed;
        std::vector<int> left;
    };
    // Only the first match goes: taking 5 from {5, 5, 6} moves the 6 to the front and leaves the
    // second 5. Removing the last element needs no swap, and an absent value such as 9 changes
    // nothing.
    const Case cases[] = {
        {{1, 2, 3}, 1, {3, 2}}, {{1, 2, 3}, 3, {1, 2}}, {{1, 2, 3}, 2, {1, 3}},
        {{5, 5, 6}, 5, {6, 5}}, {{1, 2}, 9, {1, 2}}, {{4}, 4, {}},
    };
    for (const Case& c : cases) {
        ShortVector<int, 2> v;
        for (int x : c.start)
            v.append(x);
        v.remove(c.removed);
        EXPECT_EQ(std::vector<int>(v.begin(), v.end()), c.left) << "removing " << c.removed;
    }
}

TEST(ShortVector, CopyTakesAPoolBlockUpToNAndAnExactHeapBufferBeyond)
{
    using Vec = ShortVector<int, 3, CopyTag>;
    // Sizes 0 and 3 fit the inline capacity of 3. Sizes 4 and 9 exceed it, and their copies must
    // have capacity 4 and 9, with no room to spare.
    for (int size : {0, 3, 4, 9}) {
        Vec v;
        for (int i = 0; i < size; ++i)
            v.append(i);
        const Vec copy(v);
        EXPECT_EQ(copy.capacity(), std::uint32_t(size <= 3 ? 3 : size)) << size;
        EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), std::vector<int>(v.begin(), v.end()));
        Vec assigned;
        assigned = v;
        EXPECT_EQ(assigned.size(), std::uint32_t(size));
    }
    // Every vector of the loop has been destroyed by now, so a block still in use would be one
    // that copying or assigning lost.
    EXPECT_EQ(Vec::poolStats().blocksInUse, 0u);
}

TEST(ShortVector, ResizeConstructsNewElementsZeroed)
{
    ShortVector<std::uint64_t, 2, ResizeTag> v;
    v.append(5);
    // Doubling the capacity of 2 would give only 4, so the requested size decides and the buffer
    // holds 6.
    v.resize(6);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], 5u);
    for (std::uint32_t i = 1; i < 6; ++i)
        EXPECT_EQ(v[i], 0u);
    v.resize(1);
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(v.capacity(), 6u);  // shrinking keeps the buffer
}

// Inner vectors relocate by move when the outer one grows or is resized,
// so every inner block is taken and given back exactly once.
TEST(ShortVector, NestedVectorsReleaseEveryInnerBlockOnce)
{
    using Inner = ShortVector<std::uint32_t, 2, NestedInnerTag>;
    using Outer = ShortVector<Inner, 2, NestedOuterTag>;
    {
        Outer outer;
        // Inner sizes cycle through 1, 2, 3, 4, so half of the inner vectors stay in their pool
        // block and half move to the heap. Both kinds then have to survive the moves of the outer
        // vector.
        for (std::uint32_t i = 0; i < 40; ++i) {
            outer.append(Inner());
            for (std::uint32_t k = 0; k <= i % 4; ++k)
                outer.back().append(i * 10 + k);
        }
        outer.resize(60);
        // Element 59, empty since the resize, moves to index 3. The others keep their places, so
        // index 4 still starts with 4 * 10 = 40 and index 39 holds 390 to 393.
        outer.removeAt(3);
        Outer copy(outer);
        outer = std::move(copy);
        EXPECT_EQ(outer.size(), 59u);
        EXPECT_EQ(outer[3].size(), 0u);  // a resized-in element took the gap
        EXPECT_EQ(outer[4][0], 40u);
        EXPECT_EQ(outer[39][2], 392u);
    }
    EXPECT_EQ(Inner::poolStats().blocksInUse, 0u);
    EXPECT_EQ(Outer::poolStats().blocksInUse, 0u);
    const BlockPoolStats& s = Inner::poolStats();
    std::size_t total = 0;
    for (std::size_t c : s.chunkBlocks)
        total += c;
    // A block lost on the way would leave fewer free blocks than the chunks hold, and one given
    // back twice would leave more.
    EXPECT_EQ(s.freeBlocks, total);
}

TEST(ShortVector, SizesPastTwoToTheThirtyFirstAreRefusedNotWrapped)
{
    using Vec = ShortVector<std::uint8_t, 2>;
    // The arguments are the size needed and the present capacity. The result is at least the
    // inline capacity, as (1, 0) gives 2, and is held at kMaxSize where doubling would pass it:
    // twice 2^30 + 1 is 2^31 + 2.
    EXPECT_EQ(Vec::grownCapacity(3, 2), 4u);
    EXPECT_EQ(Vec::grownCapacity(1, 0), 2u);
    EXPECT_EQ(Vec::grownCapacity(Vec::kMaxSize, std::size_t(1) << 30 | 1), Vec::kMaxSize);
    EXPECT_EQ(Vec::grownCapacity((std::size_t(1) << 30) + 1, std::size_t(1) << 30), Vec::kMaxSize);
    EXPECT_THROW(Vec::grownCapacity(Vec::kMaxSize + 1, Vec::kMaxSize), std::length_error);
    Vec v;
    // Cut to 32 bits, 2^32 would become 0 and pass for a valid size, so the check has to come
    // before any narrowing. The refusal leaves the vector as it was, still empty with capacity 2.
    EXPECT_THROW(v.resize(std::size_t(1) << 32), std::length_error);
    EXPECT_THROW(v.resize(Vec::kMaxSize + 1), std::length_error);
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.capacity(), 2u);
}

// The plain members have no initialisers, so the zeros the tests expect must come from the pool.
// The list makes the item's destructor matter, since it owns a block or a heap buffer.
struct Item
{
    int value;
    double weight;
    ShortVector<int, 2> list;
};

// The values come in the pool's own visiting order, so comparing the result checks order as well
// as content.
std::vector<int> liveValues(const ItemPool<Item>& pool)
{
    std::vector<int> values;
    for (Item* item : pool)
        values.push_back(item->value);
    return values;
}

TEST(ItemPool, CreatesZeroedItemsAndVisitsNewestFirst)
{
    ItemPool<Item> pool;
    std::vector<Item*> items;
    for (int i = 0; i < 4; ++i) {
        Item* item = pool.create();
        EXPECT_EQ(item->value, 0);
        EXPECT_EQ(item->weight, 0.0);
        EXPECT_EQ(item->list.size(), 0u);
        EXPECT_EQ(item->list.capacity(), 2u);
        item->value = i + 1;
        item->list.append(i);
        item->list.append(i);
        item->list.append(i);  // on the heap; released with the item
        items.push_back(item);
    }
    EXPECT_EQ(liveValues(pool), (std::vector<int>{4, 3, 2, 1}));
    // The released items hold 3 and 1. Taking one from the middle and the oldest one must leave
    // the order of 4 and 2 intact.
    pool.release(items[2]);
    pool.release(items[0]);
    EXPECT_EQ(liveValues(pool), (std::vector<int>{4, 2}));
    EXPECT_EQ(pool.size(), 2u);
    Item* reused = pool.create();
    EXPECT_EQ(reused, items[0]);  // the last released is the first free
    // This item held 1 and a list of three before its release, so zero and an empty list show that
    // it was built anew.
    EXPECT_EQ(reused->value, 0);
    EXPECT_EQ(reused->list.size(), 0u);
    // Releasing the visited item during forEach is allowed.
    pool.forEach([&](Item* item) { pool.release(item); });
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_TRUE(liveValues(pool).empty());
}

TEST(ItemPool, ChunksDoubleAndClearHandsItemsOutAgainWithoutAllocating)
{
    ItemPool<Item> pool;
    // The first chunk is there before any item is created.
    EXPECT_EQ(pool.chunkItems(), (std::vector<std::size_t>{10}));
    // The 31st item is the first that no longer fits into 10 + 20, so it brings the third chunk.
    for (int i = 0; i < 31; ++i)
        pool.create()->list.append(i);
    EXPECT_EQ(pool.chunkItems(), (std::vector<std::size_t>{10, 20, 40}));
    pool.clear();
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_TRUE(liveValues(pool).empty());
    const std::size_t before = test::heapAllocations();
    // The 60 items stay below the 70 places of the three chunks. Each new list takes a block too,
    // so the unchanged count also covers the block pool of the lists.
    for (int i = 0; i < 60; ++i)
        pool.create();
    EXPECT_EQ(test::heapAllocations(), before);
    EXPECT_EQ(pool.chunkItems().size(), 3u);
    EXPECT_EQ(pool.size(), 60u);
}

}  // namespace
