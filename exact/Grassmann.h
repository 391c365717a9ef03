// Homogeneous Grassmann algebra of 4-space: points and plane coefficient
// vectors (GrassVec, e0 e1 e2 e3; a point is (x, y, z, 1)), lines (GrassBivec,
// e01 e02 e03 e12 e13 e23) and planes (GrassTrivec, e012 e013 e023 e123).
//
// The formulas come in two kinds: over WideInt, where every instance has the
// fixed product and result widths of the exact tests (a combination outside
// that table does not compile), and over a field-like coefficient (double,
// or a double with its error bound) for the filters.
#pragma once

#include "exact/WideInt.h"

#include <type_traits>

namespace exact {

template <class C>
struct GrassVec
{
    C c[4];
};

template <class C>
struct GrassBivec
{
    C c[6];
};

template <class C>
struct GrassTrivec
{
    C c[4];
};

namespace grass {

// Bivector slots of the pairs (i, j), in coefficient order.
constexpr int kPairI[6] = {0, 0, 0, 1, 1, 2};
constexpr int kPairJ[6] = {1, 2, 3, 2, 3, 3};

// Widths of the WideInt instances: products in P limbs, result in R limbs;
// a widened difference gains one limb through addWiden.
template <int N, int M>
struct JoinVecVec;
template <> struct JoinVecVec<1, 1> { static constexpr int P = 1, R = 1; static constexpr bool widened = false; };
template <> struct JoinVecVec<3, 1> { static constexpr int P = 3, R = 4; static constexpr bool widened = true; };
template <> struct JoinVecVec<1, 3> { static constexpr int P = 3, R = 4; static constexpr bool widened = true; };
template <> struct JoinVecVec<2, 2> { static constexpr int P = 3, R = 4; static constexpr bool widened = true; };
template <> struct JoinVecVec<5, 1> { static constexpr int P = 6, R = 6; static constexpr bool widened = false; };
template <> struct JoinVecVec<1, 5> { static constexpr int P = 6, R = 6; static constexpr bool widened = false; };

template <int NB, int NA>
struct JoinBivecVec;
template <> struct JoinBivecVec<1, 1> { static constexpr int P = 2; };
template <> struct JoinBivecVec<1, 2> { static constexpr int P = 3; };
template <> struct JoinBivecVec<1, 3> { static constexpr int P = 4; };
template <> struct JoinBivecVec<4, 1> { static constexpr int P = 4; };
template <> struct JoinBivecVec<4, 2> { static constexpr int P = 5; };
template <> struct JoinBivecVec<6, 1> { static constexpr int P = 6; };
template <> struct JoinBivecVec<1, 5> { static constexpr int P = 6; };

template <int NA, int NB>
struct InnerTrivec;
template <> struct InnerTrivec<2, 4> { static constexpr int P = 6; };
template <> struct InnerTrivec<2, 6> { static constexpr int P = 8; };

template <class W, int P>
WideInt<W::R> difference(const WideInt<P>& p, const WideInt<P>& q)
{
    if constexpr (W::widened)
        return addWiden(p, negate(q));
    else
        return sub(p, q);
}

}  // namespace grass

// ---- WideInt instances -------------------------------------------------

template <int N, int M>
GrassBivec<WideInt<grass::JoinVecVec<N, M>::R>> join(const GrassVec<WideInt<N>>& a, const GrassVec<WideInt<M>>& b)
{
    using W = grass::JoinVecVec<N, M>;
    GrassBivec<WideInt<W::R>> r;
    for (int k = 0; k < 6; ++k) {
        const int i = grass::kPairI[k], j = grass::kPairJ[k];
        r.c[k] = grass::difference<W>(mulTrunc<W::P>(a.c[i], b.c[j]), mulTrunc<W::P>(a.c[j], b.c[i]));
    }
    return r;
}

template <int NB, int NA>
GrassTrivec<WideInt<grass::JoinBivecVec<NB, NA>::P>> join(const GrassBivec<WideInt<NB>>& B,
                                                           const GrassVec<WideInt<NA>>& a)
{
    constexpr int P = grass::JoinBivecVec<NB, NA>::P;
    auto term = [&](int bi, int ai) { return mulTrunc<P>(B.c[bi], a.c[ai]); };
    GrassTrivec<WideInt<P>> r;
    r.c[0] = add(sub(term(0, 2), term(1, 1)), term(3, 0));  // 012 = B01 a2 - B02 a1 + B12 a0
    r.c[1] = add(sub(term(0, 3), term(2, 1)), term(4, 0));  // 013 = B01 a3 - B03 a1 + B13 a0
    r.c[2] = add(sub(term(1, 3), term(2, 2)), term(5, 0));  // 023 = B02 a3 - B03 a2 + B23 a0
    r.c[3] = add(sub(term(3, 3), term(4, 2)), term(5, 1));  // 123 = B12 a3 - B13 a2 + B23 a1
    return r;
}

// Bivector inner product of a line (1 limb) with a 4-limb bivector: pairs
// widened to 5 limbs, then summed in 5.
inline WideInt<5> inner(const GrassBivec<WideInt<1>>& A, const GrassBivec<WideInt<4>>& B)
{
    WideInt<4> p[6];
    for (int k = 0; k < 6; ++k)
        p[k] = mulTrunc<4>(A.c[k], B.c[k]);
    return add(add(addWiden(p[0], p[1]), addWiden(p[2], p[3])), addWiden(p[4], p[5]));
}

template <int NA, int NB>
WideInt<grass::InnerTrivec<NA, NB>::P> inner(const GrassTrivec<WideInt<NA>>& A, const GrassTrivec<WideInt<NB>>& B)
{
    constexpr int P = grass::InnerTrivec<NA, NB>::P;
    WideInt<P> p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = mulTrunc<P>(A.c[k], B.c[k]);
    if constexpr (P == 8)
        return add(add(p[0], p[1]), add(p[2], p[3]));
    else
        return add(add(add(p[0], p[1]), p[2]), p[3]);
}

template <int N>
GrassBivec<WideInt<N>> dual(const GrassBivec<WideInt<N>>& B)
{
    return {{B.c[5], negate(B.c[4]), B.c[3], B.c[2], negate(B.c[1]), B.c[0]}};
}

template <int N>
GrassVec<WideInt<N>> dual(const GrassTrivec<WideInt<N>>& T)
{
    return {{T.c[3], negate(T.c[2]), T.c[1], negate(T.c[0])}};
}

template <int N>
GrassVec<WideInt<N>> pointOf(const GrassTrivec<WideInt<N>>& X)
{
    return {{negate(X.c[3]), X.c[2], negate(X.c[1]), X.c[0]}};
}

template <int N>
GrassVec<WideInt<N>> negate(const GrassVec<WideInt<N>>& v)
{
    return {{negate(v.c[0]), negate(v.c[1]), negate(v.c[2]), negate(v.c[3])}};
}

// ---- Field-like instances (double, BoundedDouble) ----------------------

namespace grass {
template <class C>
struct IsWideInt : std::false_type {};
template <int N>
struct IsWideInt<WideInt<N>> : std::true_type {};
template <class C>
using Field = std::enable_if_t<!IsWideInt<C>::value, int>;
}  // namespace grass

template <class C, grass::Field<C> = 0>
GrassBivec<C> join(const GrassVec<C>& a, const GrassVec<C>& b)
{
    GrassBivec<C> r;
    for (int k = 0; k < 6; ++k) {
        const int i = grass::kPairI[k], j = grass::kPairJ[k];
        r.c[k] = a.c[i] * b.c[j] - a.c[j] * b.c[i];
    }
    return r;
}

template <class C, grass::Field<C> = 0>
GrassTrivec<C> join(const GrassBivec<C>& B, const GrassVec<C>& a)
{
    return {{B.c[0] * a.c[2] - B.c[1] * a.c[1] + B.c[3] * a.c[0], B.c[0] * a.c[3] - B.c[2] * a.c[1] + B.c[4] * a.c[0],
             B.c[1] * a.c[3] - B.c[2] * a.c[2] + B.c[5] * a.c[0], B.c[3] * a.c[3] - B.c[4] * a.c[2] + B.c[5] * a.c[1]}};
}

template <class C, grass::Field<C> = 0>
GrassBivec<C> dual(const GrassBivec<C>& B)
{
    return {{B.c[5], -B.c[4], B.c[3], B.c[2], -B.c[1], B.c[0]}};
}

template <class C, grass::Field<C> = 0>
GrassVec<C> dual(const GrassTrivec<C>& T)
{
    return {{T.c[3], -T.c[2], T.c[1], -T.c[0]}};
}

template <class C, grass::Field<C> = 0>
GrassVec<C> pointOf(const GrassTrivec<C>& X)
{
    return {{-X.c[3], X.c[2], -X.c[1], X.c[0]}};
}

template <class C, grass::Field<C> = 0>
C inner(const GrassBivec<C>& A, const GrassBivec<C>& B)
{
    return A.c[0] * B.c[0] + A.c[1] * B.c[1] + A.c[2] * B.c[2] + A.c[3] * B.c[3] + A.c[4] * B.c[4] + A.c[5] * B.c[5];
}

template <class C, grass::Field<C> = 0>
C inner(const GrassTrivec<C>& A, const GrassTrivec<C>& B)
{
    return A.c[0] * B.c[0] + A.c[1] * B.c[1] + A.c[2] * B.c[2] + A.c[3] * B.c[3];
}

// The meet of a line and a plane: a point, its last coefficient the weight.
template <class Line, class Plane>
auto meet(const Line& E, const Plane& T)
{
    return pointOf(join(dual(E), dual(T)));
}

}  // namespace exact
