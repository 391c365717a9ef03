// Signed integers of N 64-bit limbs (least significant first, two's
// complement) on GMP's natural-number layer. Plain values in automatic
// storage: no allocation, no normalisation. Results that do not fit their
// width are taken modulo 2^(64K).
#pragma once

#include <gmp.h>

#include <cstdint>

namespace exact {

static_assert(sizeof(mp_limb_t) == 8 && GMP_NAIL_BITS == 0, "64-bit limbs without nails");

template <int N>
struct WideInt
{
    static_assert(N >= 1, "at least one limb");
    static constexpr int kLimbs = N;
    mp_limb_t limb[N];
};

inline WideInt<1> fromInt32(std::int32_t i)
{
    return WideInt<1>{{mp_limb_t(std::int64_t(i))}};
}

template <int N>
bool isNegative(const WideInt<N>& a)
{
    return (a.limb[N - 1] >> 63) != 0;
}

template <int N>
int sign(const WideInt<N>& a)
{
    if (isNegative(a))
        return -1;
    for (int i = 0; i < N; ++i)
        if (a.limb[i] != 0)
            return 1;
    return 0;
}

namespace wide {

// Two limbs as the machine's 128-bit integer, and back.
inline unsigned __int128 joined(const WideInt<2>& a)
{
    return (static_cast<unsigned __int128>(a.limb[1]) << 64) | a.limb[0];
}

inline WideInt<2> split(unsigned __int128 v)
{
    return WideInt<2>{{mp_limb_t(v), mp_limb_t(v >> 64)}};
}

}  // namespace wide

// Sums and negations of one or two limbs use the machine's 64- and 128-bit
// integers (the same two's complement values); GMP does wider ones.
template <int N>
WideInt<N> negate(const WideInt<N>& a)
{
    if constexpr (N == 1)
        return WideInt<1>{{mp_limb_t(0) - a.limb[0]}};
    else if constexpr (N == 2)
        return wide::split(0 - wide::joined(a));
    WideInt<N> r;
    mpn_neg(r.limb, a.limb, N);
    return r;
}

template <int N>
WideInt<N> add(const WideInt<N>& a, const WideInt<N>& b)
{
    if constexpr (N == 1)
        return WideInt<1>{{a.limb[0] + b.limb[0]}};
    else if constexpr (N == 2)
        return wide::split(wide::joined(a) + wide::joined(b));
    WideInt<N> r;
    mpn_add_n(r.limb, a.limb, b.limb, N);
    return r;
}

template <int N>
WideInt<N> sub(const WideInt<N>& a, const WideInt<N>& b)
{
    if constexpr (N == 1)
        return WideInt<1>{{a.limb[0] - b.limb[0]}};
    else if constexpr (N == 2)
        return wide::split(wide::joined(a) - wide::joined(b));
    WideInt<N> r;
    mpn_sub_n(r.limb, a.limb, b.limb, N);
    return r;
}

// The exact sum in one limb more: the top limb is all ones exactly when the
// operands' signs agree and the N-limb sum carried, or differ and it did not.
template <int N>
WideInt<N + 1> addWiden(const WideInt<N>& a, const WideInt<N>& b)
{
    WideInt<N + 1> r;
    const mp_limb_t carry = mpn_add_n(r.limb, a.limb, b.limb, N);
    const bool sameSign = isNegative(a) == isNegative(b);
    r.limb[N] = (sameSign == (carry != 0)) ? ~mp_limb_t(0) : mp_limb_t(0);
    return r;
}

// The low K limbs of a × b: GMP's unsigned product of the limb strings
// (operands of at most two limbs each multiply in machine integers),
// corrected for the signs by subtracting each operand shifted past the
// other when that other is negative. A full-width product is formed in the
// result itself, a truncated one in a buffer of its own.
template <int K, int N, int M>
WideInt<K> mulTrunc(const WideInt<N>& a, const WideInt<M>& b)
{
    static_assert(K <= N + M, "a product has at most N + M limbs");
    WideInt<K> r;
    if constexpr (N == 1 && M == 1) {
        // One limb each: the machine's signed 128-bit product is the same value.
        const __int128 p = __int128(std::int64_t(a.limb[0])) * std::int64_t(b.limb[0]);
        r.limb[0] = mp_limb_t(p);
        if constexpr (K == 2)
            r.limb[1] = mp_limb_t((unsigned __int128)(p) >> 64);
        return r;
    } else if constexpr (N == 2 && M == 2) {
        // Two limbs each: four machine products, then the sign corrections
        // on the upper half, all modulo 2^256.
        using U = unsigned __int128;
        const U p00 = U(a.limb[0]) * b.limb[0], p01 = U(a.limb[0]) * b.limb[1];
        const U p10 = U(a.limb[1]) * b.limb[0], p11 = U(a.limb[1]) * b.limb[1];
        const U mid = (p00 >> 64) + mp_limb_t(p01) + mp_limb_t(p10);
        U high = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
        if (isNegative(b))
            high -= wide::joined(a);
        if (isNegative(a))
            high -= wide::joined(b);
        const mp_limb_t limbs[4] = {mp_limb_t(p00), mp_limb_t(mid), mp_limb_t(high), mp_limb_t(high >> 64)};
        for (int k = 0; k < K; ++k)
            r.limb[k] = limbs[k];
        return r;
    }
    mp_limb_t buffer[K == N + M ? 1 : N + M];
    mp_limb_t* product = K == N + M ? r.limb : buffer;
    if constexpr (M == 1)
        product[N] = mpn_mul_1(product, a.limb, N, b.limb[0]);
    else if constexpr (N == 1)
        product[M] = mpn_mul_1(product, b.limb, M, a.limb[0]);
    else if constexpr (N == M)
        mpn_mul_n(product, a.limb, b.limb, N);
    else if constexpr (N > M)
        mpn_mul(product, a.limb, N, b.limb, M);
    else
        mpn_mul(product, b.limb, M, a.limb, N);
    // A subtraction with multiplier 0 changes nothing, so it is skipped;
    // limbs at K and above are dropped, so they are not corrected.
    if constexpr (M < K) {
        constexpr int span = N < K - M ? N : K - M;
        if (isNegative(b))
            mpn_submul_1(product + M, a.limb, span, 1);
    }
    if constexpr (N < K) {
        constexpr int span = M < K - N ? M : K - N;
        if (isNegative(a))
            mpn_submul_1(product + N, b.limb, span, 1);
    }
    if constexpr (K != N + M) {
        for (int k = 0; k < K; ++k)  // a few limbs: no call
            r.limb[k] = product[k];
    }
    return r;
}

// The value as a double, truncated toward zero like mpz_get_d.
template <int N>
double toDouble(const WideInt<N>& a)
{
    const bool negative = isNegative(a);
    const WideInt<N> magnitude = negative ? negate(a) : a;
    mpz_t alias;
    const double d = mpz_get_d(mpz_roinit_n(alias, magnitude.limb, N));
    return negative ? -d : d;
}

}  // namespace exact
