// Grassmann elements over GMP integers, for exact constructions that are not
// cut to a width. Each element owns its integers (initialised on creation,
// released on destruction); results are written into a given element.
#pragma once

#include "exact/Grassmann.h"

#include <gmp.h>

#include <cstdint>

namespace exact {

template <int K>
struct MpzCoefficients
{
    MpzCoefficients()
    {
        for (auto& v : c)
            mpz_init(v);
    }
    ~MpzCoefficients()
    {
        for (auto& v : c)
            mpz_clear(v);
    }
    MpzCoefficients(const MpzCoefficients&) = delete;
    MpzCoefficients& operator=(const MpzCoefficients&) = delete;

    mpz_t c[K];
};

template <>
struct GrassVec<mpz_t> : MpzCoefficients<4>
{
};
template <>
struct GrassBivec<mpz_t> : MpzCoefficients<6>
{
};
template <>
struct GrassTrivec<mpz_t> : MpzCoefficients<4>
{
};

using MpzVec = GrassVec<mpz_t>;
using MpzBivec = GrassBivec<mpz_t>;
using MpzTrivec = GrassTrivec<mpz_t>;

// (x, y, z, 1).
void setPoint(MpzVec& p, std::int32_t x, std::int32_t y, std::int32_t z);

void join(MpzBivec& r, const MpzVec& a, const MpzVec& b);
// Each coefficient as (first product - second product) + third product.
void join(MpzTrivec& r, const MpzBivec& B, const MpzVec& a);
void dual(MpzBivec& r, const MpzBivec& B);
void dual(MpzVec& r, const MpzTrivec& T);
void pointOf(MpzVec& r, const MpzTrivec& X);
// Point where line E meets plane T.
void meet(MpzVec& r, const MpzBivec& E, const MpzTrivec& T);
// Line where planes P1 and P2 meet.
void meet(MpzBivec& r, const MpzTrivec& P1, const MpzTrivec& P2);

}  // namespace exact
