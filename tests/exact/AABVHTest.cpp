// The edge hierarchy: its shape for small inputs, and its queries against a
// brute-force scan over sets that stress the median split.
#include "exact/ExactInternalError.h"
#include "exact/ExactRandom.h"
#include "exact/accel/AABVH.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace exact;

namespace {

using Blob = GeomBlob<std::uint32_t>;

BBox3d makeBox(double x0, double y0, double z0, double x1, double y1, double z1)
{
    BBox3d b;
    b.minp[0] = x0, b.minp[1] = y0, b.minp[2] = z0;
    b.maxp[0] = x1, b.maxp[1] = y1, b.maxp[2] = z1;
    return b;
}

// The blob's point is the middle of its box: cube 3 of cubeRow spans 3 to 4 in x and gets 3.5.
Blob makeBlob(const BBox3d& box, std::uint32_t id)
{
    Blob blob{box, {}, id};
    for (int k = 0; k < 3; ++k)
        blob.point[k] = 0.5 * (box.minp[k] + box.maxp[k]);
    return blob;
}

// Unit cubes at (i, 0, 0): neighbours touch at a face.
std::vector<Blob> cubeRow(std::uint32_t n)
{
    std::vector<Blob> blobs;
    for (std::uint32_t i = 0; i < n; ++i)
        blobs.push_back(makeBlob(makeBox(i, 0, 0, i + 1, 1, 1), i));
    return blobs;
}

// Sorted because the order of the visits depends on the tree. Repeated ids are kept, so a blob
// reported twice also fails the comparison.
std::vector<std::uint32_t> queried(const AABVH<std::uint32_t>& tree, const BBox3d& box)
{
    std::vector<std::uint32_t> ids;
    tree.query(box, [&](std::uint32_t id) { ids.push_back(id); });
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Looks at each box in turn without the tree; sorted like the result of queried, so the two lists
// compare directly.
std::vector<std::uint32_t> bruteForce(const std::vector<Blob>& blobs, const BBox3d& box)
{
    std::vector<std::uint32_t> ids;
    for (const Blob& b : blobs)
        if (b.box.overlaps(box))
            ids.push_back(b.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Leaf sizes in depth-first order, first child first.
void leafSizes(const AABVHNode<std::uint32_t>* node, std::vector<std::uint32_t>& sizes)
{
    // A node is either a leaf with blobs or has both children; the walk follows left and right
    // without testing for null.
    if (node->isLeaf()) {
        sizes.push_back(node->blobIds.size());
        return;
    }
    leafSizes(node->left, sizes);
    leafSizes(node->right, sizes);
}

// Checks that every inner box holds its children's and every leaf box its blobs'.
void expectNested(const AABVH<std::uint32_t>& tree, const AABVHNode<std::uint32_t>* node)
{
    // Equal bounds count as contained, since a tight outer box shares faces with what it holds.
    auto contains = [](const BBox3d& outer, const BBox3d& inner) {
        for (int k = 0; k < 3; ++k)
            if (inner.minp[k] < outer.minp[k] || inner.maxp[k] > outer.maxp[k])
                return false;
        return true;
    };
    if (node->isLeaf()) {
        EXPECT_LE(node->blobIds.size(), AABVH<std::uint32_t>::kLeafSize);
        // The entries of blobIds are positions in the tree's own blob array, not the ids given by
        // the caller; those are in the blob's id field.
        for (std::uint32_t k = 0; k < node->blobIds.size(); ++k)
            EXPECT_TRUE(contains(node->box, tree.blob(node->blobIds[k]).box));
        return;
    }
    EXPECT_TRUE(contains(node->box, node->left->box));
    EXPECT_TRUE(contains(node->box, node->right->box));
    expectNested(tree, node->left);
    expectNested(tree, node->right);
}

TEST(AABVHShape, EightBlobsMakeOneLeafNineMakeTwoOfFourAndFive)
{
    ExactRandom random(1);
    // Eight blobs still fit in one leaf, so the root is that leaf and its box spans the row from 0
    // to 8.
    const AABVH<std::uint32_t> eight(cubeRow(8), random);
    std::vector<std::uint32_t> sizes;
    leafSizes(eight.root(), sizes);
    EXPECT_EQ(sizes, std::vector<std::uint32_t>({8}));
    EXPECT_EQ(eight.root()->box.minp[0], 0.0);
    EXPECT_EQ(eight.root()->box.maxp[0], 8.0);

    // Nine no longer fit; the halves get 9 / 2 = 4 and the remaining 5.
    const AABVH<std::uint32_t> nine(cubeRow(9), random);
    sizes.clear();
    leafSizes(nine.root(), sizes);
    EXPECT_EQ(sizes, std::vector<std::uint32_t>({4, 5}));
    // The root splits on x: the first leaf holds the four lowest cubes.
    EXPECT_EQ(nine.root()->left->box.maxp[0], 4.0);
    // The fifth cube starts at x = 4, where the fourth ends, so the boxes of the two leaves share
    // that plane.
    EXPECT_EQ(nine.root()->right->box.minp[0], 4.0);
}

TEST(AABVHShape, NothingToHoldIsAnInternalErrorWithTheFixedLabel)
{
    ExactRandom random(1);
    // Caught by hand because both the condition and the text are checked, not just the type.
    try {
        AABVH<std::uint32_t> tree({}, random);
        FAIL() << "an empty hierarchy was built";
    } catch (const ExactInternalError& e) {
        EXPECT_EQ(e.condition(), "blobs.size() > 0");
        // rfind with position 0 can only match at the start, so this is a prefix test; the number
        // after the # is left open.
        EXPECT_EQ(std::string(e.what()).rfind("ENSURE FAILED at exact/accel/aabvh, line #", 0), 0u) << e.what();
    }
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The expected ids must be in ascending order, as queried sorts its result.
struct TouchCase
{
    const char* name;
    BBox3d query;
    std::vector<std::uint32_t> expected;
};

// Found by GoogleTest when it prints a parameter; a failure then shows the case's name and not its
// raw bytes.
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class AABVHTouch : public ::testing::TestWithParam<TouchCase>
{
};

// Twelve cubes in a row: the tree has two levels, so touches cross node boxes.
TEST_P(AABVHTouch, ReportsEveryBlobTheQueryReaches)
{
    ExactRandom random(7);
    const AABVH<std::uint32_t> tree(cubeRow(12), random);
    EXPECT_EQ(queried(tree, GetParam().query), GetParam().expected);
}

// Boxes are closed, so touching counts. The flat query at x = 5 meets cube 4 (4 to 5) and cube 5
// (5 to 6), and the corner (12, 1, 1) belongs to cube 11 alone. BelowTheRow ends at y = -1e-300, a
// gap that a tolerance or a rounding to float would close; it must stay a miss.
INSTANTIATE_TEST_SUITE_P(
    Exact, AABVHTouch,
    ::testing::Values(TouchCase{"FaceAtXEqualsFive", makeBox(5, 0.2, 0.2, 5, 0.8, 0.8), {4, 5}},
                      TouchCase{"EdgeAlongZ", makeBox(3, 1, 0, 3, 2, 1), {2, 3}},
                      TouchCase{"CornerOnly", makeBox(12, 1, 1, 13, 2, 2), {11}},
                      TouchCase{"BelowTheRow", makeBox(0, -2, 0, 12, -1e-300, 1), {}},
                      TouchCase{"FarAway", makeBox(100, 100, 100, 101, 101, 101), {}},
                      TouchCase{"WholeRow", makeBox(-1, -1, -1, 20, 2, 2),
                                {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

// make gets the generator by reference, so the queries drawn afterwards continue the same
// sequence.
struct BlobSet
{
    const char* name;
    std::function<std::vector<Blob>(std::mt19937_64&)> make;
};

void PrintTo(const BlobSet& s, std::ostream* os) { *os << s.name; }

// Lower corners lie within extent of zero on each axis, and sides run from 0 up to size; a size of
// 0 gives boxes that are single points.
std::vector<Blob> randomBoxes(std::mt19937_64& rng, std::uint32_t n, double extent, double size)
{
    std::uniform_real_distribution<double> at(-extent, extent), len(0.0, size);
    std::vector<Blob> blobs;
    for (std::uint32_t i = 0; i < n; ++i) {
        const double x = at(rng), y = at(rng), z = at(rng);
        // The id is the position in the list, which the refit test relies on when it looks up
        // blobs[id].
        blobs.push_back(makeBlob(makeBox(x, y, z, x + len(rng), y + len(rng), z + len(rng)), i));
    }
    return blobs;
}

std::vector<BlobSet> blobSets()
{
    return {
        {"RandomBoxes", [](std::mt19937_64& rng) { return randomBoxes(rng, 3000, 100, 5); }},
        {"SortedAlongX",
         [](std::mt19937_64& rng) {
             auto blobs = randomBoxes(rng, 2000, 50, 2);
             // Sorted after the ids were given out, so here an id no longer tells the blob's
             // position.
             std::sort(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.point[0] < b.point[0]; });
             return blobs;
         }},
        {"AllOnOnePoint",
         [](std::mt19937_64&) {
             std::vector<Blob> blobs;
             // No coordinate tells these 500 blobs apart, yet the split must go on until each leaf
             // is within kLeafSize.
             for (std::uint32_t i = 0; i < 500; ++i)
                 blobs.push_back(makeBlob(makeBox(1, 1, 1, 1, 1, 1), i));
             return blobs;
         }},
        {"FewDistinctCoordinates",
         [](std::mt19937_64& rng) {
             // Only 0, 1 and 2 occur, so 1500 blobs share at most 27 lower corners, and many
             // centres are equal to the value a split falls on.
             std::uniform_int_distribution<int> c(0, 2);
             std::vector<Blob> blobs;
             for (std::uint32_t i = 0; i < 1500; ++i) {
                 const double x = c(rng), y = c(rng), z = c(rng);
                 blobs.push_back(makeBlob(makeBox(x, y, z, x + c(rng) * 0.5, y, z + 1), i));
             }
             return blobs;
         }},
        // Large enough that the upper subtrees build on threads of their own.
        {"ManyRandomBoxes", [](std::mt19937_64& rng) { return randomBoxes(rng, 40000, 100, 2); }},
        {"FlatEdgesOfAGrid",
         [](std::mt19937_64&) {
             // 1600 segments without height or depth, with ids from 0 to 1599; neighbours along x
             // meet only at their end points.
             std::vector<Blob> blobs;
             for (std::uint32_t i = 0; i < 40; ++i)
                 for (std::uint32_t j = 0; j < 40; ++j)
                     blobs.push_back(makeBlob(makeBox(i, j, 0, i + 1, j, 0), 40 * i + j));
             return blobs;
         }},
    };
}

class AABVHBruteForce : public ::testing::TestWithParam<BlobSet>
{
};

TEST_P(AABVHBruteForce, QueriesAgreeWithAScan)
{
    std::mt19937_64 rng(2024);
    const std::vector<Blob> blobs = GetParam().make(rng);
    ExactRandom random(3);
    const AABVH<std::uint32_t> tree(blobs, random);
    expectNested(tree, tree.root());

    // The leaves together must hold as many blobs as went in, so none is dropped and none stored
    // twice without another going missing.
    std::vector<std::uint32_t> sizes;
    leafSizes(tree.root(), sizes);
    std::uint32_t total = 0;
    for (std::uint32_t s : sizes)
        total += s;
    EXPECT_EQ(total, blobs.size());

    // Queries of every size, plus each blob's own box (touching neighbours).
    std::vector<BBox3d> queries;
    // Size 0.0 asks with single points; the four sizes give 600 queries.
    for (const double size : {0.0, 0.5, 3.0, 40.0}) {
        auto qs = randomBoxes(rng, 150, 100, size);
        for (const Blob& q : qs)
            queries.push_back(q.box);
    }
    // Every seventh blob is taken: for 40000 blobs that is 5715 more queries, each checked against
    // a full scan.
    for (std::size_t i = 0; i < blobs.size(); i += 7)
        queries.push_back(blobs[i].box);
    for (const BBox3d& q : queries)
        ASSERT_EQ(queried(tree, q), bruteForce(blobs, q));
}

INSTANTIATE_TEST_SUITE_P(Exact, AABVHBruteForce, ::testing::ValuesIn(blobSets()),
                         [](const ::testing::TestParamInfo<BlobSet>& info) { return std::string(info.param.name); });

TEST(AABVHRefit, QueriesAfterTheBoxesMoveAgreeWithAScan)
{
    std::mt19937_64 rng(77);
    std::vector<Blob> blobs = randomBoxes(rng, 3000, 100, 5);
    ExactRandom random(3);
    AABVH<std::uint32_t> tree(blobs, random);
    // Every box moves, some far across the tree, and some grow.
    std::uniform_real_distribution<double> shift(-30, 30), grow(0, 10);
    for (Blob& b : blobs) {
        // One shift moves both corners, and growth is added to the upper one only and is not
        // negative, so no box turns inside out. Ids divisible by 5 grow.
        const double d[3] = {shift(rng), shift(rng), shift(rng)};
        for (int k = 0; k < 3; ++k) {
            b.box.minp[k] += d[k];
            b.box.maxp[k] += d[k] + (b.id % 5 == 0 ? grow(rng) : 0.0);
        }
    }
    // The new boxes are fetched by the caller's id, not by the position in the tree.
    tree.refit([&](std::uint32_t id) { return blobs[id].box; });
    expectNested(tree, tree.root());
    // Boxes have moved by up to 30 beyond the old extent of 100, so the queries are spread over
    // 120.
    for (const Blob& q : randomBoxes(rng, 400, 120, 8))
        ASSERT_EQ(queried(tree, q.box), bruteForce(blobs, q.box));
}

TEST(AABVHShape, TheSameSeedBuildsTheSameTree)
{
    std::mt19937_64 rng(5);
    const auto blobs = randomBoxes(rng, 1000, 10, 1);
    // Each call starts a fresh generator from the seed, so two calls differ only if the build
    // itself is not repeatable.
    auto leafOrder = [&](std::uint64_t seed) {
        ExactRandom random(seed);
        const AABVH<std::uint32_t> tree(blobs, random);
        std::vector<std::uint32_t> order;
        // A std::function, captured by reference, because the lambda has to call itself.
        std::function<void(const AABVHNode<std::uint32_t>*)> walk = [&](const AABVHNode<std::uint32_t>* n) {
            if (n->isLeaf()) {
                for (std::uint32_t k = 0; k < n->blobIds.size(); ++k)
                    order.push_back(n->blobIds[k]);
                return;
            }
            walk(n->left);
            walk(n->right);
        };
        walk(tree.root());
        return order;
    };
    EXPECT_EQ(leafOrder(11), leafOrder(11));
    // Also where subtrees build on threads of their own.
    const auto many = randomBoxes(rng, 60000, 10, 1);
    // Compares the order in which the tree stores its blobs. If the result depended on which
    // thread ran first, two builds from one seed could differ here.
    auto positions = [&](std::uint64_t seed) {
        ExactRandom random(seed);
        const AABVH<std::uint32_t> tree(many, random);
        std::vector<std::uint32_t> ids;
        for (std::uint32_t p = 0; p < tree.size(); ++p)
            ids.push_back(tree.blob(p).id);
        return ids;
    };
    EXPECT_EQ(positions(5), positions(5));
}

}  // namespace
