/*
 * Joins, duals and meets of points, lines and planes over GMP integers, which grow as needed, so
 * no product is cut to a width. A meet takes the duals of both operands, joins them and maps the
 * result back, leaving the arithmetic to join. Results go into elements the caller has already
 * constructed.
 */
#include "exact/GrassmannMpz.h"

namespace exact {

void setPoint(MpzVec& p, std::int32_t x, std::int32_t y, std::int32_t z)
{
    mpz_set_si(p.c[0], x);
    mpz_set_si(p.c[1], y);
    mpz_set_si(p.c[2], z);
    mpz_set_si(p.c[3], 1);
}

void join(MpzBivec& r, const MpzVec& a, const MpzVec& b)
{
    mpz_t t;
    mpz_init(t);
    for (int k = 0; k < 6; ++k) {
        const int i = grass::kPairI[k], j = grass::kPairJ[k];
        mpz_mul(r.c[k], a.c[i], b.c[j]);
        mpz_mul(t, a.c[j], b.c[i]);
        mpz_sub(r.c[k], r.c[k], t);
    }
    mpz_clear(t);
}

void join(MpzTrivec& r, const MpzBivec& B, const MpzVec& a)
{
    // (first bivector slot, first point slot, second ..., third ...) per coefficient
    static constexpr int kTerms[4][6] = {
        {0, 2, 1, 1, 3, 0}, {0, 3, 2, 1, 4, 0}, {1, 3, 2, 2, 5, 0}, {3, 3, 4, 2, 5, 1}};
    mpz_t t;
    mpz_init(t);
    for (int k = 0; k < 4; ++k) {
        // Row {0, 2, 1, 1, 3, 0} gives B.c[0]·a.c[2] − B.c[1]·a.c[1] + B.c[3]·a.c[0].
        const int* s = kTerms[k];
        mpz_mul(r.c[k], B.c[s[0]], a.c[s[1]]);
        mpz_mul(t, B.c[s[2]], a.c[s[3]]);
        mpz_sub(r.c[k], r.c[k], t);
        mpz_mul(t, B.c[s[4]], a.c[s[5]]);
        mpz_add(r.c[k], r.c[k], t);
    }
    mpz_clear(t);
}

// r must not be B itself: r.c[0] is overwritten before B.c[0] is read for the last slot.
void dual(MpzBivec& r, const MpzBivec& B)
{
    mpz_set(r.c[0], B.c[5]);
    mpz_neg(r.c[1], B.c[4]);
    mpz_set(r.c[2], B.c[3]);
    mpz_set(r.c[3], B.c[2]);
    mpz_neg(r.c[4], B.c[1]);
    mpz_set(r.c[5], B.c[0]);
}

void dual(MpzVec& r, const MpzTrivec& T)
{
    mpz_set(r.c[0], T.c[3]);
    mpz_neg(r.c[1], T.c[2]);
    mpz_set(r.c[2], T.c[1]);
    mpz_neg(r.c[3], T.c[0]);
}

void pointOf(MpzVec& r, const MpzTrivec& X)
{
    mpz_neg(r.c[0], X.c[3]);
    mpz_set(r.c[1], X.c[2]);
    mpz_neg(r.c[2], X.c[1]);
    mpz_set(r.c[3], X.c[0]);
}

// The point is not normalised: r.c[3] is its weight, of either sign, and 0 when the line is
// parallel to the plane.
void meet(MpzVec& r, const MpzBivec& E, const MpzTrivec& T)
{
    MpzBivec dualE;
    MpzVec dualT;
    MpzTrivec joined;
    dual(dualE, E);
    dual(dualT, T);
    join(joined, dualE, dualT);
    pointOf(r, joined);
}

void meet(MpzBivec& r, const MpzTrivec& P1, const MpzTrivec& P2)
{
    MpzVec d1, d2;
    MpzBivec joined;
    dual(d1, P1);
    dual(d2, P2);
    join(joined, d1, d2);
    dual(r, joined);
}

}  // namespace exact
