// Every WideInt operation at every width against GMP's integers.
#include "WideIntHelpers.h"

#include "exact/WideInt.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace exact;
using exact::test::edgeValues;
using exact::test::fromMpz;
using exact::test::randomValue;
using exact::test::toMpz;
using exact::test::wrapToLimbs;

namespace {

// Edge values first, then 40 random ones. The seed depends on N alone, so a failure repeats in the
// next run. One limb gives 9 + 40 = 49 operands, and each further limb adds three carry strings.
template <int N>
std::vector<mpz_class> operands()
{
    std::vector<mpz_class> values = edgeValues(N);
    std::mt19937_64 rng(1234 + N);
    for (int i = 0; i < 40; ++i)
        values.push_back(randomValue(rng, N));
    return values;
}

template <class Width>
class WideIntWidths : public ::testing::Test
{
};

// Typed tests are parameterised by types, so the limb count travels as a type.
template <int N>
struct Limbs
{
    static constexpr int value = N;
};

using Widths = ::testing::Types<Limbs<1>, Limbs<2>, Limbs<3>, Limbs<4>, Limbs<5>, Limbs<6>, Limbs<8>>;

struct WidthNames
{
    template <class T>
    static std::string GetName(int)
    {
        return std::to_string(T::value) + "Limbs";
    }
};

TYPED_TEST_SUITE(WideIntWidths, Widths, WidthNames);

TYPED_TEST(WideIntWidths, SignNegateAddSubMatchGmpModuloTheWidth)
{
    constexpr int N = TypeParam::value;
    const auto values = operands<N>();
    for (const mpz_class& x : values) {
        const WideInt<N> a = fromMpz<N>(x);
        // The round trip must hold before the rest means anything, since the other checks convert
        // through the same helpers.
        ASSERT_EQ(toMpz(a), x);
        EXPECT_EQ(sign(a), sgn(x)) << x;
        // Negation wraps at the lowest value: for one limb -2^63 negates to 2^63, which reads as
        // -2^63 again.
        EXPECT_EQ(toMpz(negate(a)), wrapToLimbs(-x, N)) << x;
        for (const mpz_class& y : values) {
            const WideInt<N> b = fromMpz<N>(y);
            EXPECT_EQ(toMpz(add(a, b)), wrapToLimbs(x + y, N)) << x << " + " << y;
            EXPECT_EQ(toMpz(sub(a, b)), wrapToLimbs(x - y, N)) << x << " - " << y;
        }
    }
}

// Two N-limb values sum to between -2^(64N) and 2^(64N) - 2, which N + 1 limbs hold, so the
// expected sum is not wrapped.
TYPED_TEST(WideIntWidths, AddWidenIsExactInOneLimbMore)
{
    constexpr int N = TypeParam::value;
    const auto values = operands<N>();
    for (const mpz_class& x : values)
        for (const mpz_class& y : values)
            EXPECT_EQ(toMpz(addWiden(fromMpz<N>(x), fromMpz<N>(y))), x + y) << x << " + " << y;
}

// mpz_get_d rounds toward zero, so the comparison is exact. 2^64 - 1, an operand from two limbs
// on, must give 2^64 - 2048, where rounding to nearest would give 2^64.
TYPED_TEST(WideIntWidths, ToDoubleTruncatesLikeGmp)
{
    constexpr int N = TypeParam::value;
    for (const mpz_class& x : operands<N>())
        EXPECT_EQ(toDouble(fromMpz<N>(x)), mpz_get_d(x.get_mpz_t())) << x;
}

// Multiplies N limbs by M limbs and keeps the low K. A failed ASSERT leaves this function only, so
// the caller still goes on to the other widths.
template <int K, int N, int M>
void checkMulTrunc()
{
    const auto left = operands<N>();
    const auto right = operands<M>();
    for (const mpz_class& x : left)
        for (const mpz_class& y : right)
            ASSERT_EQ(toMpz(mulTrunc<K>(fromMpz<N>(x), fromMpz<M>(y))), wrapToLimbs(x * y, K))
                << N << "x" << M << "->" << K << ": " << x << " * " << y;
}

// Every product width the Grassmann instances use, the full width N + M
// and truncations of it.
TEST(WideIntMulTrunc, MatchesGmpAtEveryWidthCombination)
{
    checkMulTrunc<1, 1, 1>();
    checkMulTrunc<2, 1, 1>();
    checkMulTrunc<3, 1, 2>();
    checkMulTrunc<3, 2, 1>();
    checkMulTrunc<4, 1, 3>();
    checkMulTrunc<3, 3, 1>();
    checkMulTrunc<3, 2, 2>();
    checkMulTrunc<4, 2, 2>();
    checkMulTrunc<4, 4, 1>();
    checkMulTrunc<4, 1, 4>();
    checkMulTrunc<5, 4, 2>();
    checkMulTrunc<6, 5, 1>();
    checkMulTrunc<6, 1, 5>();
    checkMulTrunc<6, 6, 1>();
    checkMulTrunc<6, 2, 4>();
    checkMulTrunc<8, 2, 6>();
    checkMulTrunc<6, 3, 3>();
    // Keeps two of eight product limbs, fewer than either operand has.
    checkMulTrunc<2, 4, 4>();
    checkMulTrunc<16, 8, 8>();
}

}  // namespace
