// Conversions between WideInt and mpz_class for differential tests.
#pragma once

#include "exact/Grassmann.h"

#include <gmpxx.h>

#include <random>
#include <string>
#include <vector>

namespace exact::test {

// The signed value of n limbs in two's complement.
mpz_class limbsToMpz(const mp_limb_t* limbs, int n);

// v modulo 2^(64n), as the signed value of n limbs.
mpz_class wrapToLimbs(const mpz_class& v, int n);

void mpzToLimbs(const mpz_class& v, mp_limb_t* limbs, int n);

template <int N>
mpz_class toMpz(const WideInt<N>& a)
{
    return limbsToMpz(a.limb, N);
}

template <int N>
WideInt<N> fromMpz(const mpz_class& v)
{
    WideInt<N> r;
    mpzToLimbs(v, r.limb, N);
    return r;
}

// Edge values of an n-limb integer: 0, ±1, the extremes and carry strings.
std::vector<mpz_class> edgeValues(int n);

// A value with random limbs of n-limb width.
mpz_class randomValue(std::mt19937_64& rng, int n);

}  // namespace exact::test
