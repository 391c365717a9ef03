#include "exact/TriEdgeOrientation.h"

#include "exact/BoundedDouble.h"
#include "exact/GridArithmetic.h"
#include "exact/Quantisation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace exact {

namespace {

template <class C>
struct V3
{
    C x, y, z;
};

template <class C>
V3<C> minus(const V3<C>& a, const V3<C>& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

template <class C>
V3<C> cross(const V3<C>& a, const V3<C>& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

template <class C>
C dot(const V3<C>& a, const V3<C>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// D, then the five signs to scale by sign(D): −d1, d0, N0, N1, N2.
template <class C>
struct Form
{
    C weight;
    C sides[5];
};

template <class C>
Form<C> formOf(const V3<C> (&t)[3], const V3<C> (&e)[2])
{
    const V3<C> n = cross(minus(t[1], t[0]), minus(t[2], t[0]));
    const V3<C> u = minus(e[0], e[1]);
    const V3<C> a[3] = {minus(t[0], e[1]), minus(t[1], e[1]), minus(t[2], e[1])};
    return {dot(n, u),
            {-dot(n, minus(e[1], t[0])), dot(n, minus(e[0], t[0])), dot(u, cross(a[1], a[2])),
             dot(u, cross(a[2], a[0])), dot(u, cross(a[0], a[1]))}};
}

template <class C, class Make>
void gridPoints(const TriEdgeQuery& q, V3<C> (&t)[3], V3<C> (&e)[2], Make make)
{
    auto point = [&](const double (&p)[3]) {
        return V3<C>{make(gridCoordinate(p[0])), make(gridCoordinate(p[1])), make(gridCoordinate(p[2]))};
    };
    for (int k = 0; k < 3; ++k)
        t[k] = point(q.tri[k]);
    for (int k = 0; k < 2; ++k)
        e[k] = point(q.edge[k]);
}

// ---- Static filter ----------------------------------------------------
//
// Grid integers below 2^30 are exact in double, and so are their differences
// (below 2^31). With the differences exact, a · (b × c) evaluated as
// a.x (b.y c.z − b.z c.y) + ... rounds six products, three minors, three
// terms and two sums. Let M = mx·my·mz, u = 2^-53, where mx, my, mz bound
// |x|, |y|, |z| over a, b and c. Each minor is within 2u·my·mz (products) +
// 2u(1 + u)·my·mz (difference) of its value, and below 2(1 + u)²·my·mz; each
// term is then within (6u + 6u² + 2u³)·M of its value and below 2(1 + u)³·M.
// The two sums, of magnitudes below 4M and 6M (plus O(u)), add
// 10u·M + O(u²)·M. In all |error| <= 28u·M + 60u²·M. The factor is
// 28u = 14 × 2^-52 raised by 16 ulps, which covers the u² terms and the
// roundings of the bound itself (three products, each rounding down by at
// most a factor 1 − u). A contracted multiply–add only removes roundings.
//
// Every orientation of the form is such a product of differences of the
// five points, so the extent of their bounding box bounds all of them.

// Two doubles in one vector register: the orientations of the two ends
// share every step, lane 0 relative to e1, lane 1 relative to e0.
typedef double Pair __attribute__((vector_size(16)));
typedef std::int32_t PairInt __attribute__((vector_size(8)));
typedef std::int64_t PairMask __attribute__((vector_size(16)));

// The fifteen coordinates (t0, t1, t2, e0, e1) read two at a time: pair i
// holds values 2i and 2i + 1, so pairs i and i + 3 share their axes; the last
// pair is padded with e0.x to match.
constexpr int kStaticPairs = 8;
static_assert(sizeof(TriEdgeQuery) == 15 * sizeof(double), "a query is its fifteen coordinates");

// Adding and taking away 1.5 × 2^52 rounds a double below 2^51 in magnitude
// to a whole number.
constexpr double kRoundingShift = 0x1.8p52;

Pair larger(Pair v, Pair w)
{
    return v > w ? v : w;
}

Pair smaller(Pair v, Pair w)
{
    return v < w ? v : w;
}

Pair both(double v)
{
    return Pair{v, v};
}

Pair truncated(Pair v)
{
    return __builtin_convertvector(__builtin_convertvector(v, PairInt), Pair);
}

// All lanes set where v is a whole number; none for NaNs.
PairMask isWhole(Pair v)
{
    const Pair shift = both(kRoundingShift);
    return ((v + shift) - shift) == v;
}

bool allSet(PairMask m)
{
    return m[0] && m[1];
}

// The grid integers, two at a time, and the extent of their box per axis.
struct StaticGrid
{
    Pair g[kStaticPairs];
    V3<double> extent;
};

// Per axis, the highest and lowest of the values, x and y in one pair.
struct Extremes
{
    Pair topXY, bottomXY;
    double topZ, bottomZ;
};

// Pairs i, i + 3 and i + 6 form axis class i: x sits in lanes 0 of class 0
// and 1 of class 1, y in 1 of class 0 and 0 of class 2, z in 0 of class 1
// and 1 of class 2.
Extremes extremesOf(const Pair (&g)[kStaticPairs])
{
    const Pair hi0 = larger(larger(g[0], g[3]), g[6]), hi1 = larger(larger(g[1], g[4]), g[7]),
               hi2 = larger(g[2], g[5]);
    const Pair lo0 = smaller(smaller(g[0], g[3]), g[6]), lo1 = smaller(smaller(g[1], g[4]), g[7]),
               lo2 = smaller(g[2], g[5]);
    return {larger(hi0, Pair{hi1[1], hi2[0]}), smaller(lo0, Pair{lo1[1], lo2[0]}), std::max(hi1[0], hi2[1]),
            std::min(lo1[0], lo2[1])};
}

// Truncation keeps the order, so the extremes truncate to the extremes.
Extremes truncated(const Extremes& e)
{
    const Pair z = truncated(Pair{e.topZ, e.bottomZ});
    return {truncated(e.topXY), truncated(e.bottomXY), z[0], z[1]};
}

bool inGridRange(const Extremes& e)
{
    const Pair limit = both(kGridCoordinateLimit);
    return allSet((e.topXY < limit) & (e.bottomXY > -limit)) && e.topZ < kGridCoordinateLimit
           && e.bottomZ > -kGridCoordinateLimit;
}

V3<double> extentOf(const Extremes& e)
{
    const Pair xy = e.topXY - e.bottomXY;
    return {xy[0], xy[1], e.topZ - e.bottomZ};
}

bool allWhole(const Pair (&g)[kStaticPairs])
{
    return allSet(isWhole(g[0]) & isWhole(g[1]) & isWhole(g[2]) & isWhole(g[3]) & isWhole(g[4]) & isWhole(g[5])
                  & isWhole(g[6]) & isWhole(g[7]));
}

bool noneNaN(const Pair (&g)[kStaticPairs])
{
    return allSet((g[0] == g[0]) & (g[1] == g[1]) & (g[2] == g[2]) & (g[3] == g[3]) & (g[4] == g[4])
                  & (g[5] == g[5]) & (g[6] == g[6]) & (g[7] == g[7]));
}

// False when a coordinate is out of range, NaN included (the running-bound
// filter then raises the error). Grid coordinates are usually whole numbers
// already; only other ones go through the truncation.
bool staticGridOf(const TriEdgeQuery& q, StaticGrid& grid)
{
    const char* bytes = reinterpret_cast<const char*>(&q);
    Pair(&g)[kStaticPairs] = grid.g;
    const Pair scale = both(quantScale);
#pragma GCC unroll 8
    for (int i = 0; i + 1 < kStaticPairs; ++i) {
        std::memcpy(&g[i], bytes + i * sizeof(Pair), sizeof(Pair));
        g[i] *= scale;
    }
    g[7] = Pair{q.edge[1][2], q.edge[0][0]} * scale;
    Extremes e = extremesOf(g);
    if (!inGridRange(e))
        return false;
    if (!allWhole(g)) {
        // A NaN can slip past the maxima of the range check, not past this.
        if (!noneNaN(g))
            return false;
#pragma GCC unroll 8
        for (int i = 0; i < kStaticPairs; ++i)
            g[i] = truncated(g[i]);
        e = truncated(e);
    }
    grid.extent = extentOf(e);
    return true;
}

// Relative slack for the bound of a difference of two bounded values: covers
// the rounding of the difference and of the summed bounds.
constexpr double kStaticSumMargin = 1.0 + 0x1p-50;

// The triangle-side signs, scaled by the weight's sign.
struct StaticSides
{
    bool flipped;
    double bound;
    bool unsure = false;

    // True when the side is certainly negative.
    bool negative(double side)
    {
        if (!(std::fabs(side) > bound)) {
            unsure = true;
            return false;
        }
        return (side < 0) != flipped;
    }
    int verdict() const { return unsure ? 0 : -1; }
};

V3<double> lane(const V3<Pair>& v, int k)
{
    return {v.x[k], v.y[k], v.z[k]};
}

}  // namespace

// With a_k = t_k − e1, b_k = t_k − e0: −d1 = a0 · (a1 × a2), d0 = −b0 · (b1 × b2)
// and D = d0 − d1. The ends' sides come first: strictly on one side of the
// plane, the edge misses it once D is certainly non-zero.
int filterTriEdgeByStaticBound(const TriEdgeQuery& q)
{
    StaticGrid grid;
    if (!staticGridOf(q, grid))
        return 0;
    auto at = [&](int k) { return grid.g[k / 2][k % 2]; };
    const V3<Pair> ends = {{at(12), at(9)}, {at(13), at(10)}, {at(14), at(11)}};
    V3<Pair> ab[3];
    for (int k = 0; k < 3; ++k)
        ab[k] = minus(V3<Pair>{both(at(3 * k)), both(at(3 * k + 1)), both(at(3 * k + 2))}, ends);
    const V3<Pair> ab12 = cross(ab[1], ab[2]);
    const Pair sides = dot(ab[0], ab12);
    const double bound = grid.extent.x * grid.extent.y * grid.extent.z * kTriEdgeStaticFactor;
    const double s1 = sides[0], minusS2 = sides[1];
    if (!(std::fabs(s1) > bound && std::fabs(minusS2) > bound))
        return 0;
    if ((s1 < 0) == (minusS2 < 0))
        return std::fabs(s1 - minusS2) > (bound + bound) * kStaticSumMargin ? 1 : 0;
    // Opposite sides: D = s1 + s2 has s1's sign and both are positive scaled.
    const V3<double> a[3] = {lane(ab[0], 0), lane(ab[1], 0), lane(ab[2], 0)};
    const V3<double> u = minus(a[0], lane(ab[0], 1));  // e0 − e1
    StaticSides signs{s1 < 0, bound};
    if (signs.negative(dot(u, lane(ab12, 0))) || signs.negative(dot(u, cross(a[2], a[0])))
        || signs.negative(dot(u, cross(a[0], a[1]))))
        return 1;
    return signs.verdict();
}

int filterTriEdgeByRunningBound(const TriEdgeQuery& q)
{
    V3<BoundedDouble> t[3], e[2];
    gridPoints(q, t, e, [](std::int32_t g) { return BoundedDouble::input(double(g)); });
    const Form<BoundedDouble> f = formOf(t, e);
    if (!f.weight.certain(kTriEdgeOrientationFactor))
        return 0;
    const bool flipped = f.weight.value() < 0;
    bool unsure = false;
    for (const BoundedDouble& s : f.sides) {
        if (!s.certain(kTriEdgeOrientationFactor))
            unsure = true;
        else if ((s.value() < 0) != flipped)
            return 1;
    }
    return unsure ? 0 : -1;
}

namespace {

// Twice the signed area of a, b, c in the plane without axis `drop`.
__int128 orientationWithout(int drop, const V3<__int128>& a, const V3<__int128>& b, const V3<__int128>& c)
{
    const auto pick = [drop](const V3<__int128>& p, int k) {
        const __int128 v[3] = {p.x, p.y, p.z};
        return v[(drop + 1 + k) % 3];
    };
    return (pick(b, 0) - pick(a, 0)) * (pick(c, 1) - pick(a, 1)) - (pick(b, 1) - pick(a, 1)) * (pick(c, 0) - pick(a, 0));
}

// An edge of nonzero length parallel to the triangle's plane: off the
// plane, or in it and strictly apart from the triangle (a separating line
// along one of the triangle's sides or along the edge).
bool parallelEdgeIsApart(const V3<__int128> (&t)[3], const V3<__int128> (&e)[2])
{
    if (e[0].x == e[1].x && e[0].y == e[1].y && e[0].z == e[1].z)
        return false;
    const V3<__int128> n = cross(minus(t[1], t[0]), minus(t[2], t[0]));
    if (dot(n, minus(e[0], t[0])) != 0 || dot(n, minus(e[1], t[0])) != 0)
        return true;
    const __int128 size[3] = {n.x < 0 ? -n.x : n.x, n.y < 0 ? -n.y : n.y, n.z < 0 ? -n.z : n.z};
    const int drop = size[0] >= size[1] && size[0] >= size[2] ? 0 : (size[1] >= size[2] ? 1 : 2);
    const int turn = signOf(orientationWithout(drop, t[0], t[1], t[2]));
    if (turn == 0)
        return false;
    for (int k = 0; k < 3; ++k) {
        const V3<__int128>& a = t[k];
        const V3<__int128>& b = t[(k + 1) % 3];
        if (signOf(orientationWithout(drop, a, b, e[0])) * turn < 0 && signOf(orientationWithout(drop, a, b, e[1])) * turn < 0)
            return true;
    }
    int sides[3];
    for (int k = 0; k < 3; ++k)
        sides[k] = signOf(orientationWithout(drop, e[0], e[1], t[k]));
    return (sides[0] == sides[1] && sides[1] == sides[2] && sides[0] != 0);
}

}  // namespace

bool parallelEdgeMissesTriangle(const TriEdgeQuery& q)
{
    V3<__int128> t[3], e[2];
    gridPoints(q, t, e, [](std::int32_t g) { return __int128(g); });
    return parallelEdgeIsApart(t, e);
}

bool exactTriEdgeIsctEmptyByOrientation(const TriEdgeQuery& q)
{
    // Differences below 2^31, cross products below 2^63, orientations
    // below 3 × 2^94: all exact in 128 bits.
    V3<__int128> t[3], e[2];
    gridPoints(q, t, e, [](std::int32_t g) { return __int128(g); });
    const Form<__int128> f = formOf(t, e);
    const int weight = signOf(f.weight);
    if (weight == 0) {
        // Only an edge in the plane that touches or overlaps the triangle
        // is a degenerate configuration; one that stays apart needs no
        // perturbation.
        if (!parallelEdgeIsApart(t, e))
            ++degenerateCount;
        return true;
    }
    bool touching = false;
    for (const __int128& s : f.sides) {
        const int side = signOf(s) * weight;
        if (side < 0)
            return true;
        touching = touching || side == 0;
    }
    if (touching)
        ++degenerateCount;
    return false;
}

}  // namespace exact
