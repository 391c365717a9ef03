/*
 * Intersects three planes, each given by three integer grid points, and returns the common point
 * as doubles. Each plane is reduced to a 64-bit normal and a 128-bit offset, and pairwise cross
 * products of the normals give the 128-bit minors. Dot products with those minors form one shared
 * denominator and three numerators as exact 256-bit integers. Rounding enters only at the end,
 * when these are truncated to doubles and divided.
 */
#include "exact/TriplePlanePoint.h"

#include "exact/ExactInternalError.h"

#include <cstring>

namespace exact {

namespace {

using I128 = __int128;
using U128 = unsigned __int128;

// Two's complement, least significant limb first.
struct Int256
{
    std::uint64_t limb[4];
};

// Inverts the limbs and adds one, rippling the carry upwards; the carry out of the top limb is
// dropped, so zero stays zero.
Int256 negated(const Int256& a)
{
    Int256 r;
    std::uint64_t carry = 1;
    for (int i = 0; i < 4; ++i) {
        const U128 s = U128(~a.limb[i]) + carry;
        r.limb[i] = std::uint64_t(s);
        carry = std::uint64_t(s >> 64);
    }
    return r;
}

Int256 sum(const Int256& a, const Int256& b)
{
    Int256 r;
    std::uint64_t carry = 0;
    for (int i = 0; i < 4; ++i) {
        const U128 s = U128(a.limb[i]) + b.limb[i] + carry;
        r.limb[i] = std::uint64_t(s);
        carry = std::uint64_t(s >> 64);
    }
    return r;
}

U128 magnitude(I128 v)
{
    // The subtraction is done unsigned, because negating the lowest signed value would overflow.
    return v < 0 ? U128(0) - U128(v) : U128(v);
}

// The exact product of two values below 2^127 in magnitude.
Int256 product(I128 a, I128 b)
{
    const U128 x = magnitude(a), y = magnitude(b);
    const std::uint64_t x0 = std::uint64_t(x), x1 = std::uint64_t(x >> 64);
    const std::uint64_t y0 = std::uint64_t(y), y1 = std::uint64_t(y >> 64);
    const U128 p00 = U128(x0) * y0, p01 = U128(x0) * y1, p10 = U128(x1) * y0, p11 = U128(x1) * y1;
    // Three terms below 2^64 cannot overflow 128 bits; what exceeds the low limb of mid is carried
    // into high.
    const U128 mid = (p00 >> 64) + std::uint64_t(p01) + std::uint64_t(p10);
    const U128 high = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    const Int256 r{{std::uint64_t(p00), std::uint64_t(mid), std::uint64_t(high), std::uint64_t(high >> 64)}};
    return (a < 0) != (b < 0) ? negated(r) : r;
}

Int256 dot(const I128 (&a)[3], const I128 (&b)[3])
{
    // The largest use multiplies offsets below 2^95 by minors below 2^127, so three products sum
    // to less than 2^224 and the sign bit is never reached.
    return sum(sum(product(a[0], b[0]), product(a[1], b[1])), product(a[2], b[2]));
}

bool isZero(const Int256& a)
{
    return (a.limb[0] | a.limb[1] | a.limb[2] | a.limb[3]) == 0;
}

// 2^e for e well inside the normal range, built from its bits.
double powerOfTwo(int e)
{
    const std::uint64_t bits = std::uint64_t(1023 + e) << 52;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The value truncated toward zero to 53 significant bits, like mpz_get_d.
double truncatedDouble(const Int256& a)
{
    const bool negative = (a.limb[3] >> 63) != 0;
    const Int256 m = negative ? negated(a) : a;
    int top = 3;
    while (top > 0 && m.limb[top] == 0)
        --top;
    if (m.limb[top] == 0)
        return 0.0;
    const int lead = __builtin_clzll(m.limb[top]);
    std::uint64_t bits = m.limb[top] << lead;
    // The guard on lead matters: with lead 0 the shift would be by 64, which is undefined.
    if (top > 0 && lead > 0)
        bits |= m.limb[top - 1] >> (64 - lead);
    // Keep 53 bits, so the conversion below is exact.
    bits &= ~((std::uint64_t(1) << 11) - 1);
    // The leading one sits at bit 63, so the exponent undoes the shift: for 5, top is 0, lead is
    // 61, and (5 << 61) × 2^-61 gives 5.
    const double d = double(bits) * powerOfTwo(64 * top - lead);
    return negative ? -d : d;
}

struct Plane
{
    std::int64_t n[3];  // below 2^63 in magnitude
    I128 d;             // below 2^95
};

Plane planeThrough(const std::int32_t (&t)[3][3])
{
    std::int64_t a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        // Widened before subtracting, since a difference of two coordinates can reach almost 2^31.
        a[i] = std::int64_t(t[1][i]) - t[0][i];
        b[i] = std::int64_t(t[2][i]) - t[0][i];
    }
    Plane p;
    p.n[0] = a[1] * b[2] - a[2] * b[1];
    p.n[1] = a[2] * b[0] - a[0] * b[2];
    p.n[2] = a[0] * b[1] - a[1] * b[0];
    p.d = I128(p.n[0]) * t[0][0] + I128(p.n[1]) * t[0][1] + I128(p.n[2]) * t[0][2];
    return p;
}

// u × v, each component below 2^127 in magnitude.
void cross(const std::int64_t (&u)[3], const std::int64_t (&v)[3], I128 (&r)[3])
{
    r[0] = I128(u[1]) * v[2] - I128(u[2]) * v[1];
    r[1] = I128(u[2]) * v[0] - I128(u[0]) * v[2];
    r[2] = I128(u[0]) * v[1] - I128(u[1]) * v[0];
}

}  // namespace

IsctPoint triplePlanePoint(const TripleGrid& p)
{
    const Plane planes[3] = {planeThrough(p[0]), planeThrough(p[1]), planeThrough(p[2])};
    I128 m12[3], m20[3], m01[3];
    cross(planes[1].n, planes[2].n, m12);
    cross(planes[2].n, planes[0].n, m20);
    cross(planes[0].n, planes[1].n, m01);
    const I128 n0[3] = {planes[0].n[0], planes[0].n[1], planes[0].n[2]};
    const Int256 w = dot(n0, m12);
    // The weight is zero when the normals are linearly dependent, as with parallel planes or a
    // triangle whose corners are collinear.
    EXACT_ENSURE(!isZero(w));
    const double weight = truncatedDouble(w);
    double coordinate[3];
    for (int i = 0; i < 3; ++i) {
        const I128 offsets[3] = {planes[0].d, planes[1].d, planes[2].d};
        const I128 minors[3] = {m12[i], m20[i], m01[i]};
        coordinate[i] = truncatedDouble(dot(offsets, minors)) / weight;
    }
    return {coordinate[0], coordinate[1], coordinate[2]};
}

}  // namespace exact
