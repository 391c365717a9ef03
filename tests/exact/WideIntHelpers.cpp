/*
 * Carries signed integers between arrays of 64-bit limbs, least significant first, and GMP's
 * mpz_class, and supplies operands for tests. Going to limbs reduces modulo 2^(64n); coming back
 * takes the top bit as the sign, so a round trip wraps a value into n limbs.
 */
#include "WideIntHelpers.h"

namespace exact::test {

mpz_class limbsToMpz(const mp_limb_t* limbs, int n)
{
    mpz_class v;
    mpz_import(v.get_mpz_t(), std::size_t(n), -1, sizeof(mp_limb_t), 0, 0, limbs);
    // With the top bit set the unsigned reading is 2^(64n) too large: for n = 1, all ones reads as
    // 2^64 - 1 and becomes -1. n must be at least 1.
    if (limbs[n - 1] >> 63) {
        mpz_class modulus;
        mpz_ui_pow_ui(modulus.get_mpz_t(), 2, 64 * unsigned(n));
        v -= modulus;
    }
    return v;
}

mpz_class wrapToLimbs(const mpz_class& v, int n)
{
    // The buffer limits n to 32.
    mp_limb_t limbs[32] = {};
    mpzToLimbs(v, limbs, n);
    return limbsToMpz(limbs, n);
}

void mpzToLimbs(const mpz_class& v, mp_limb_t* limbs, int n)
{
    mpz_class modulus;
    mpz_ui_pow_ui(modulus.get_mpz_t(), 2, 64 * unsigned(n));
    mpz_class r;
    // The floored remainder is non-negative even for negative v, which gives two's complement: -1
    // with n = 1 becomes 2^64 - 1.
    mpz_fdiv_r(r.get_mpz_t(), v.get_mpz_t(), modulus.get_mpz_t());
    // mpz_export writes only the limbs the value needs, and none for zero, so the rest must be
    // cleared beforehand.
    for (int i = 0; i < n; ++i)
        limbs[i] = 0;
    std::size_t count = 0;
    mpz_export(limbs, &count, -1, sizeof(mp_limb_t), 0, 0, r.get_mpz_t());
}

std::vector<mpz_class> edgeValues(int n)
{
    mpz_class half;
    mpz_ui_pow_ui(half.get_mpz_t(), 2, 64 * unsigned(n) - 1);
    std::vector<mpz_class> values = {0, 1, -1, 2, -2, -half, half - 1, -half + 1, half - 2};
    // Carry strings: all-ones low limbs under a zero or one top limb.
    for (int low = 1; low < n; ++low) {
        mpz_class ones;
        mpz_ui_pow_ui(ones.get_mpz_t(), 2, 64 * unsigned(low));
        ones -= 1;
        values.push_back(ones);
        values.push_back(-ones);
        values.push_back(ones + 1);
    }
    return values;
}

mpz_class randomValue(std::mt19937_64& rng, int n)
{
    mp_limb_t limbs[32];
    for (int i = 0; i < n; ++i)
        limbs[i] = rng();
    // Sometimes a short value, so that signs and small magnitudes mix.
    const int used = 1 + int(rng() % unsigned(n));
    const bool negative = rng() & 1;
    // Extends the sign over the unused limbs, so the value depends on the low `used` limbs and the
    // sign alone.
    for (int i = used; i < n; ++i)
        limbs[i] = negative ? ~mp_limb_t(0) : 0;
    return limbsToMpz(limbs, n);
}

}  // namespace exact::test
