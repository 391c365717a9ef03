#include "exact/TriEdgeOrientation.h"

#include "exact/BoundedDouble.h"
#include "exact/Quantisation.h"

#include <cstdint>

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

int signOf(__int128 v)
{
    return (v > 0) - (v < 0);
}

}  // namespace

int filterTriEdgeByOrientation(const TriEdgeQuery& q)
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

bool exactTriEdgeIsctEmptyByOrientation(const TriEdgeQuery& q)
{
    // Differences below 2^31, cross products below 2^63, orientations
    // below 3 × 2^94: all exact in 128 bits.
    V3<__int128> t[3], e[2];
    gridPoints(q, t, e, [](std::int32_t g) { return __int128(g); });
    const Form<__int128> f = formOf(t, e);
    const int weight = signOf(f.weight);
    if (weight == 0) {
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
