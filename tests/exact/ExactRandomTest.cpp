// The engine's generator: reproducible per seed, and its draws stay in
// their ranges and reach both ends.
#include "exact/ExactRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace exact;

namespace {

// Reseeding before the first draw makes the test independent of whatever was drawn from engine()
// earlier. It leaves that generator seeded with 43 and one draw further on.
TEST(ExactRandom, AReseedRepeatsTheSequence)
{
    ExactRandom& engine = ExactRandom::engine();
    engine.reseed(42);
    std::vector<std::uint64_t> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(engine.next());
    engine.reseed(42);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(engine.next(), first[i]) << "draw " << i;
    engine.reseed(43);
    EXPECT_NE(engine.next(), first[0]);
}

// The offsets -16 to 16 map to 33 counters by adding 16, so 330000 draws give 10000 each. A zero
// counted twice, or an end left out, would stand out.
TEST(ExactRandom, SymmetricDrawsCoverEveryWholeOffsetEvenly)
{
    ExactRandom random(7);
    constexpr std::int64_t k = 16;
    std::vector<int> counts(2 * k + 1, 0);
    constexpr int draws = 330000;
    for (int i = 0; i < draws; ++i) {
        const std::int64_t d = random.symmetric(k);
        ASSERT_GE(d, -k);
        ASSERT_LE(d, k);
        ++counts[std::size_t(d + k)];
    }
    // 10 000 expected per value; 5 standard deviations is about 500.
    for (std::size_t v = 0; v < counts.size(); ++v)
        EXPECT_NEAR(counts[v], draws / double(counts.size()), 500.0) << "offset " << std::int64_t(v) - k;
}

TEST(ExactRandom, BoundsOfOneAndTheLargestAreHonoured)
{
    ExactRandom random(3);
    // Slightly over half the 64-bit range: a raw draw returned without being reduced would exceed
    // it about every second time.
    const std::uint64_t huge = (std::uint64_t(1) << 63) + 12345;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(random.below(1), 0u);
        EXPECT_LT(random.below(huge), huge);
        const double u = random.unit();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
}

}  // namespace
