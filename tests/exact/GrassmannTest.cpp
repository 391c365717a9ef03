// Every fixed-width Grassmann instance against the same formula over GMP
// integers, on the largest grid coordinates the predicates accept.
#include "WideIntHelpers.h"

#include "exact/Grassmann.h"
#include "exact/GrassmannMpz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace exact;
using exact::test::toMpz;

namespace {

// This is 1073741823. The difference of two such coordinates is at most 2^31 - 2 and still fits a
// signed 32-bit integer.
constexpr std::int32_t kMaxGrid = (1 << 30) - 1;

using ZVec = GrassVec<mpz_class>;
using ZBivec = GrassBivec<mpz_class>;
using ZTrivec = GrassTrivec<mpz_class>;

// Copies the coefficients into GMP integers unchanged, so both sides can be compared exactly. K
// cannot be deduced from the argument; the overloads below supply it, 4 for vectors and trivectors
// and 6 for bivectors.
template <template <class> class G, int N, int K>
G<mpz_class> twin(const G<WideInt<N>>& w)
{
    G<mpz_class> z;
    for (int k = 0; k < K; ++k)
        z.c[k] = toMpz(w.c[k]);
    return z;
}

template <int N>
ZVec twin(const GrassVec<WideInt<N>>& w) { return twin<GrassVec, N, 4>(w); }
template <int N>
ZBivec twin(const GrassBivec<WideInt<N>>& w) { return twin<GrassBivec, N, 6>(w); }
template <int N>
ZTrivec twin(const GrassTrivec<WideInt<N>>& w) { return twin<GrassTrivec, N, 4>(w); }

// Widest value met per instance, in bits: each must need more limbs than
// the next narrower width gives, or the test could not see a width cut short.
int g_widestBits = 0;
// Keyed by the label passed to note(), so instances sharing a label share one maximum.
std::map<std::string, int> g_widest;

// GMP gives zero a size of one bit, hence the special case. The sign is not counted: -5 has 3
// bits, and a signed fixed-width number needs one more.
void note(const char* what, const mpz_class& z)
{
    const int bits = z == 0 ? 0 : int(mpz_sizeinbase(z.get_mpz_t(), 2));
    g_widestBits = std::max(g_widestBits, bits);
    int& w = g_widest[what];
    w = std::max(w, bits);
}

// Each GMP coefficient is noted before it is compared, so the widths come from the exact values
// and not from a fixed-width result that may have overflowed. The first difference ends the loop.
template <class W, class Z>
::testing::AssertionResult same(const W& w, const Z& z, const char* what)
{
    const auto wz = twin(w);
    for (int k = 0; k < int(sizeof(z.c) / sizeof(z.c[0])); ++k) {
        note(what, z.c[k]);
        if (wz.c[k] != z.c[k])
            return ::testing::AssertionFailure() << what << " coefficient " << k << ": " << wz.c[k] << " != " << z.c[k];
    }
    return ::testing::AssertionSuccess();
}

template <int N>
::testing::AssertionResult sameScalar(const WideInt<N>& w, const mpz_class& z, const char* what)
{
    note(what, z);
    if (toMpz(w) == z)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": " << toMpz(w) << " != " << z;
}

using Point1 = GrassVec<WideInt<1>>;

// Homogeneous form: the fourth coordinate 1 marks a finite point. zpoint() must build the same
// four numbers, or each later comparison would differ.
Point1 point(const std::int32_t (&p)[3])
{
    return {{fromInt32(p[0]), fromInt32(p[1]), fromInt32(p[2]), fromInt32(1)}};
}

ZVec zpoint(const std::int32_t (&p)[3])
{
    return {{p[0], p[1], p[2], 1}};
}

// Scaling a homogeneous point by -1 leaves its position alone, so this changes signs only.
template <class V>
V negatedZ(const V& v)
{
    return {{-v.c[0], -v.c[1], -v.c[2], -v.c[3]}};
}

// Triangle t0 t1 t2 and edge e0 e1: every instance of the edge test.
::testing::AssertionResult triEdgeChain(const std::int32_t (&q)[5][3])
{
    const Point1 t0 = point(q[0]), t1 = point(q[1]), t2 = point(q[2]), e0 = point(q[3]), e1 = point(q[4]);
    const ZVec zt0 = zpoint(q[0]), zt1 = zpoint(q[1]), zt2 = zpoint(q[2]), ze0 = zpoint(q[3]), ze1 = zpoint(q[4]);
    // Two points join to a line, a third point makes the plane, and the edge's line meets that
    // plane in P. Each step runs once in fixed width and once in GMP, on inputs that come from the
    // step before.
    const auto E = join(e0, e1);
    const ZBivec zE = join(ze0, ze1);
    const auto t01 = join(t0, t1);
    const ZBivec zt01 = join(zt0, zt1);
    const auto T = join(t01, t2);
    const ZTrivec zT = join(zt01, zt2);
    auto P = meet(E, T);
    ZVec zP = meet(zE, zT);
    // The early steps are checked before anything is built on them, so an overflow is reported
    // where it arises. The sign tests on P below can also rely on it being exact.
    for (auto r : {same(E, zE, "line of two points"), same(t01, zt01, "line of two corners"),
                   same(T, zT, "plane of three points"), same(P, zP, "edge-plane point")})
        if (!r)
            return r;
    // With a zero fourth coordinate there is no single finite crossing point, as when edge and
    // triangle lie in parallel planes or the triangle is degenerate. The input then passes on the
    // first four comparisons alone.
    if (sign(P.c[3]) == 0)
        return ::testing::AssertionSuccess();
    // A positive fourth coordinate keeps the later joins from all changing sign. Both copies are
    // negated together, as they would otherwise disagree from here on.
    if (sign(P.c[3]) < 0) {
        P = negate(P);
        zP = negatedZ(zP);
    }
    // P takes the place of one end of the edge at a time. For P a quarter of the way from e0 to
    // e1, join(P, e1) is 3/4 of E and join(e0, P) is 1/4 of E, each times P's fourth coordinate.
    // Beyond an end, one of them turns against E, and the inner product shows that as a sign.
    const auto Pe1 = join(P, e1);
    const auto e0P = join(e0, P);
    // The same replacement for the triangle: s3, s4 and s5 put P in the place of t0, t1 and t2.
    // Keeping the corner order matters, because swapping two points negates the plane.
    const auto Pt1 = join(P, t1);
    const auto t0P = join(t0, P);
    const auto s3 = join(Pt1, t2);
    const auto s4 = join(t0P, t2);
    const auto s5 = join(t01, P);
    const ZBivec zPe1 = join(zP, ze1), ze0P = join(ze0, zP), zPt1 = join(zP, zt1), zt0P = join(zt0, zP);
    const ZTrivec zs3 = join(zPt1, zt2), zs4 = join(zt0P, zt2), zs5 = join(zt01, zP);
    for (auto r : {same(Pe1, zPe1, "join vector, point"), same(e0P, ze0P, "join point, vector"),
                   same(Pt1, zPt1, "join vector, corner"), same(s3, zs3, "join 4-limb bivector, point"),
                   same(s4, zs4, "join 4-limb bivector, point"), same(s5, zs5, "join line, vector"),
                   sameScalar(inner(E, Pe1), mpz_class(inner(zE, zPe1)), "inner bivectors"),
                   sameScalar(inner(E, e0P), mpz_class(inner(zE, ze0P)), "inner bivectors"),
                   sameScalar(inner(T, s3), mpz_class(inner(zT, zs3)), "inner trivectors 2, 4"),
                   sameScalar(inner(T, s4), mpz_class(inner(zT, zs4)), "inner trivectors 2, 4"),
                   sameScalar(inner(T, s5), mpz_class(inner(zT, zs5)), "inner trivectors 2, 4")})
        if (!r)
            return r;
    return ::testing::AssertionSuccess();
}

// Three triangles: every instance of the triple test.
::testing::AssertionResult tripleChain(const std::int32_t (&q)[9][3])
{
    GrassTrivec<WideInt<2>> T[3];
    ZTrivec zT[3];
    for (int k = 0; k < 3; ++k) {
        T[k] = join(join(point(q[3 * k]), point(q[3 * k + 1])), point(q[3 * k + 2]));
        zT[k] = join(join(zpoint(q[3 * k]), zpoint(q[3 * k + 1])), zpoint(q[3 * k + 2]));
    }
    // The common line of two planes is built by joining their duals, and joining the third dual
    // gives the common point, still in dual form. pointOf() turns that back into a point.
    const auto L = join(dual(T[0]), dual(T[1]));
    const ZBivec zL = join(dual(zT[0]), dual(zT[1]));
    const auto X = join(L, dual(T[2]));
    const ZTrivec zX = join(zL, dual(zT[2]));
    if (auto r = same(L, zL, "line of two planes"); !r)
        return r;
    if (auto r = same(X, zX, "join 4-limb line, plane"); !r)
        return r;
    auto P = pointOf(X);
    ZVec zP = pointOf(zX);
    // The three planes share no single finite point, for example when two are parallel or a
    // triangle has no area. Only the line and X have been compared by then.
    if (sign(P.c[3]) == 0)
        return ::testing::AssertionSuccess();
    if (sign(P.c[3]) < 0) {
        P = negate(P);
        zP = negatedZ(zP);
    }
    // Both triple instances must also agree with the line-and-plane meet.
    MpzVec viaMeet;
    {
        // The Mpz functions write to their first argument, so the results must be declared
        // beforehand and each step must finish before the next reads it.
        MpzTrivec m[3];
        for (int k = 0; k < 3; ++k) {
            MpzVec a, b, c;
            setPoint(a, q[3 * k][0], q[3 * k][1], q[3 * k][2]);
            setPoint(b, q[3 * k + 1][0], q[3 * k + 1][1], q[3 * k + 1][2]);
            setPoint(c, q[3 * k + 2][0], q[3 * k + 2][1], q[3 * k + 2][2]);
            MpzBivec ab;
            join(ab, a, b);
            join(m[k], ab, c);
        }
        MpzBivec line;
        meet(line, m[0], m[1]);
        meet(viaMeet, line, m[2]);
    }
    // P already has a positive fourth coordinate but viaMeet may not, so its own sign is
    // multiplied in: a fourth coordinate of -6 becomes 6. The coefficients must then be equal, not
    // merely proportional.
    const int s = sgn(mpz_class(viaMeet.c[3]));
    for (int i = 0; i < 4; ++i)
        if (mpz_class(viaMeet.c[i]) * s != zP.c[i])
            return ::testing::AssertionFailure() << "GMP meet differs in coefficient " << i;
    // The one point P is tested against each triangle in turn, replacing its corners one by one as
    // in triEdgeChain(). P is wider here, so these are other instances of the same templates.
    for (int k = 0; k < 3; ++k) {
        const Point1 p0 = point(q[3 * k]), p1 = point(q[3 * k + 1]), p2 = point(q[3 * k + 2]);
        const ZVec z0 = zpoint(q[3 * k]), z1 = zpoint(q[3 * k + 1]), z2 = zpoint(q[3 * k + 2]);
        const auto Pp1 = join(P, p1);
        const auto p0P = join(p0, P);
        const auto a = join(Pp1, p2);
        const auto b = join(p0P, p2);
        const auto c = join(join(p0, p1), P);
        const ZBivec zPp1 = join(zP, z1), zp0P = join(z0, zP);
        const ZTrivec za = join(zPp1, z2), zb = join(zp0P, z2), zc = join(join(z0, z1), zP);
        for (auto r : {same(Pp1, zPp1, "join 5-limb vector, point"), same(p0P, zp0P, "join point, 5-limb vector"),
                       same(a, za, "join 6-limb bivector, point"), same(b, zb, "join 6-limb bivector, point"),
                       same(c, zc, "join line, 5-limb vector"),
                       sameScalar(inner(T[k], a), mpz_class(inner(zT[k], za)), "inner trivectors 2, 6"),
                       sameScalar(inner(T[k], b), mpz_class(inner(zT[k], zb)), "inner trivectors 2, 6"),
                       sameScalar(inner(T[k], c), mpz_class(inner(zT[k], zc)), "inner trivectors 2, 6")})
            if (!r)
                return r;
    }
    return ::testing::AssertionSuccess();
}

// All 2^15 sign patterns of ±(2^30 - 1) over the five points, and a few
// with one coordinate pulled to 0 or 1.
TEST(GrassmannWidths, EdgeTestInstancesHoldAtTheLargestGridCoordinates)
{
    // The maxima are globals shared by both width tests. Without the reset, wide values from one
    // test could satisfy the other's bound.
    g_widestBits = 0;
    g_widest.clear();
    std::int32_t q[5][3];
    for (std::uint32_t pattern = 0; pattern < (1u << 15); ++pattern) {
        // Bit i sets the sign of coordinate i % 3 of point i / 3. Pattern 5, for instance, makes x
        // and z of the first point negative and leaves the rest positive.
        for (int i = 0; i < 15; ++i)
            q[i / 3][i % 3] = (pattern >> i & 1) ? -kMaxGrid : kMaxGrid;
        // Pattern 97 sets q[2][1] to 1, because 97 % 5 is 2, 97 % 3 is 1 and 97 is odd. The next
        // pattern rewrites all of q, so the change does not carry over.
        if (pattern % 97 == 0)
            q[pattern % 5][pattern % 3] = std::int32_t(pattern & 1);
        ASSERT_TRUE(triEdgeChain(q)) << "sign pattern " << pattern;
    }
    // Random magnitudes reach further than pure sign patterns, which cancel.
    std::mt19937_64 rng(17);
    std::uniform_int_distribution<std::int32_t> coordinate(-kMaxGrid, kMaxGrid);
    for (int round = 0; round < 20000; ++round) {
        for (auto& p : q)
            for (auto& c : p)
                c = coordinate(rng);
        ASSERT_TRUE(triEdgeChain(q)) << "round " << round;
    }
    // The inputs are at full size: the plane's inner product needs over 4 limbs.
    EXPECT_GT(g_widestBits, 270);
    // Printed for the reader only; the bound above is the sole check on widths.
    for (const auto& [what, bits] : g_widest)
        std::printf("%s: %d bits\n", what.c_str(), bits);
}

TEST(GrassmannWidths, TripleTestInstancesHoldAtTheLargestGridCoordinates)
{
    g_widestBits = 0;
    g_widest.clear();
    std::mt19937_64 rng(99);
    std::int32_t q[9][3];
    for (int round = 0; round < 6000; ++round) {
        for (auto& p : q)
            for (auto& c : p) {
                // One draw decides everything: bit 0 the sign, the bits above it a 1 in 29 chance
                // of a small value, and the bits from 8 up which of -1, 0 and 1 that is. For r =
                // 58 the shifted value is 29, so c becomes -1.
                const std::uint64_t r = rng();
                c = (r & 1) ? -kMaxGrid : kMaxGrid;
                if ((r >> 1) % 29 == 0)
                    c = std::int32_t((r >> 8) % 3) - 1;
            }
        ASSERT_TRUE(tripleChain(q)) << "round " << round;
    }
    std::uniform_int_distribution<std::int32_t> coordinate(-kMaxGrid, kMaxGrid);
    for (int round = 0; round < 6000; ++round) {
        for (auto& p : q)
            for (auto& c : p)
                c = coordinate(rng);
        ASSERT_TRUE(tripleChain(q)) << "random round " << round;
    }
    // More than 360 bits do not fit five 64-bit words, so the widest results here really use the
    // sixth.
    EXPECT_GT(g_widestBits, 360);
    for (const auto& [what, bits] : g_widest)
        std::printf("%s: %d bits\n", what.c_str(), bits);
}

TEST(Grassmann, DualIsItsOwnInverseAndSwappingPointsFlipsThePlane)
{
    std::mt19937_64 rng(5);
    for (int i = 0; i < 200; ++i) {
        // The coefficients are random and need not describe a real line: applying dual() twice has
        // to restore any six values.
        GrassBivec<WideInt<4>> B;
        for (auto& c : B.c)
            c = exact::test::fromMpz<4>(exact::test::randomValue(rng, 4));
        const auto back = dual(dual(B));
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(toMpz(back.c[k]), toMpz(B.c[k]));
        std::int32_t p[3][3];
        for (auto& pt : p)
            for (auto& c : pt)
                c = std::int32_t(rng() % 2001) - 1000;
        // S swaps the first two points, which must negate all four coefficients. Three points on a
        // line pass too, since their coefficients are zero.
        const auto T = join(join(point(p[0]), point(p[1])), point(p[2]));
        const auto S = join(join(point(p[1]), point(p[0])), point(p[2]));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(toMpz(S.c[k]), -toMpz(T.c[k]));
        // A point joined with itself spans no line, so all six coefficients must cancel exactly.
        const auto self = join(point(p[0]), point(p[0]));
        for (const auto& c : self.c)
            EXPECT_EQ(sign(c), 0);
    }
}

}  // namespace
