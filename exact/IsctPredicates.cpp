#include "exact/IsctPredicates.h"

#include "exact/BoundedDouble.h"
#include "exact/ExactInternalError.h"
#include "exact/Grassmann.h"
#include "exact/Quantisation.h"
#include "exact/TriEdgeOrientation.h"
#include "exact/TriplePlanePoint.h"

namespace exact {

thread_local int degenerateCount = 0;
thread_local std::uint64_t exactTestCount = 0;

namespace {

using Point1 = GrassVec<WideInt<1>>;
using Filtered = GrassVec<BoundedDouble>;

Point1 exactPoint(const double (&p)[3])
{
    return {{fromInt32(gridCoordinate(p[0])), fromInt32(gridCoordinate(p[1])), fromInt32(gridCoordinate(p[2])),
             fromInt32(1)}};
}

Filtered filterPoint(const double (&p)[3])
{
    return {{BoundedDouble::input(gridCoordinate(p[0])), BoundedDouble::input(gridCoordinate(p[1])),
             BoundedDouble::input(gridCoordinate(p[2])), BoundedDouble::input(1.0)}};
}

template <class Vec>
Vec negated(const Vec& v)
{
    return {{-v.c[0], -v.c[1], -v.c[2], -v.c[3]}};
}

// Sign bookkeeping shared by the filters: a certain negative sign decides
// "empty", an uncertain one leaves the query unsure.
struct FilterSigns
{
    bool unsure = false;

    // True when the sign is certainly negative.
    bool negative(const BoundedDouble& s, double factor)
    {
        if (!s.certain(factor)) {
            unsure = true;
            return false;
        }
        return s.value() < 0;
    }
    int verdict() const { return unsure ? 0 : -1; }
};

// Sign bookkeeping shared by the exact tests: any negative sign means empty;
// a zero one, without a negative, is a degenerate touch.
struct ExactSigns
{
    bool touching = false;

    bool negative(int s)
    {
        touching = touching || s == 0;
        return s < 0;
    }
    bool verdictEmpty() const
    {
        if (touching)
            ++degenerateCount;
        return false;
    }
};

// Planes of the three triangles and their common point, for the triple tests.
template <class Vec>
auto tripleTrivecs(const Vec (&p)[3][3])
{
    struct Planes
    {
        decltype(join(join(p[0][0], p[0][1]), p[0][2])) t[3];
    } planes;
    for (int k = 0; k < 3; ++k)
        planes.t[k] = join(join(p[k][0], p[k][1]), p[k][2]);
    return planes;
}

template <class Planes>
auto tripleCommonPoint(const Planes& planes)
{
    const auto L = join(dual(planes.t[0]), dual(planes.t[1]));
    return pointOf(join(L, dual(planes.t[2])));
}

}  // namespace

// The plane's value at a point: its side of the plane, up to one common sign.
BoundedDouble side(const Filtered& plane, const Filtered& p)
{
    return plane.c[0] * p.c[0] + plane.c[1] * p.c[1] + plane.c[2] * p.c[2] + plane.c[3] * p.c[3];
}

namespace {

// The Grassmann filter, rounded differently from the orientation form,
// settles some queries that one cannot.
int filterTriEdgeByGrassmann(const TriEdgeQuery& q)
{
    const Filtered t[3] = {filterPoint(q.tri[0]), filterPoint(q.tri[1]), filterPoint(q.tri[2])};
    const Filtered e[2] = {filterPoint(q.edge[0]), filterPoint(q.edge[1])};
    const auto E = join(e[0], e[1]);
    const auto T = join(join(t[0], t[1]), t[2]);
    Filtered P = meet(E, T);
    if (!P.c[3].certain(kTriEdgeWeightFactor))
        return 0;
    // With a certain weight, the ends' sides of the plane settle s1 and s2
    // more cheaply: both strictly on one side puts P outside the segment
    // (one of them negative), strictly opposite sides inside (both positive).
    // Their rounding depth is below the weight's, so its factor covers them.
    const Filtered plane = dual(T);
    const BoundedDouble d0 = side(plane, e[0]), d1 = side(plane, e[1]);
    const bool sidesCertain = d0.certain(kTriEdgeWeightFactor) && d1.certain(kTriEdgeWeightFactor);
    if (sidesCertain && (d0.value() < 0) == (d1.value() < 0))
        return 1;
    if (P.c[3].value() < 0)
        P = negated(P);
    FilterSigns signs;
    if ((!sidesCertain
         && (signs.negative(inner(E, join(P, e[1])), kTriEdgeSegmentFactor)
             || signs.negative(inner(E, join(e[0], P)), kTriEdgeSegmentFactor)))
        || signs.negative(inner(T, join(join(P, t[1]), t[2])), kTriEdgeTriangleFactor)
        || signs.negative(inner(T, join(join(t[0], P), t[2])), kTriEdgeTriangleFactor)
        || signs.negative(inner(T, join(join(t[0], t[1]), P)), kTriEdgeTriangleFactor))
        return 1;
    return signs.verdict();
}

// The filters for what the static one leaves, out of line: the common path
// stays one call deep.
__attribute__((noinline)) int filterTriEdgeLeftovers(const TriEdgeQuery& q)
{
    if (const int byRunningBound = filterTriEdgeByRunningBound(q))
        return byRunningBound;
    return filterTriEdgeByGrassmann(q);
}

// The orientation form decides most queries at a fraction of the cost.
// Internal, so that it inlines (an exported function may be interposed).
int filterTriEdge(const TriEdgeQuery& q)
{
    if (const int byStaticBound = filterTriEdgeByStaticBound(q))
        return byStaticBound;
    return filterTriEdgeLeftovers(q);
}

}  // namespace

int filterTriEdgeIsct(const TriEdgeQuery& q)
{
    return filterTriEdge(q);
}

bool exactTriEdgeIsctEmpty(const TriEdgeQuery& q)
{
    const Point1 t[3] = {exactPoint(q.tri[0]), exactPoint(q.tri[1]), exactPoint(q.tri[2])};
    const Point1 e[2] = {exactPoint(q.edge[0]), exactPoint(q.edge[1])};
    const auto E = join(e[0], e[1]);
    const auto T = join(join(t[0], t[1]), t[2]);
    auto P = meet(E, T);
    const int weight = sign(P.c[3]);
    if (weight == 0) {
        if (!parallelEdgeMissesTriangle(q))
            ++degenerateCount;
        return true;
    }
    if (weight < 0)
        P = negate(P);
    ExactSigns signs;
    if (signs.negative(sign(inner(E, join(P, e[1])))) || signs.negative(sign(inner(E, join(e[0], P))))
        || signs.negative(sign(inner(T, join(join(P, t[1]), t[2]))))
        || signs.negative(sign(inner(T, join(join(t[0], P), t[2]))))
        || signs.negative(sign(inner(T, join(join(t[0], t[1]), P)))))
        return true;
    return signs.verdictEmpty();
}

int filterTriTriTriIsct(const TriTriTriQuery& q)
{
    Filtered p[3][3];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            p[k][i] = filterPoint(q.tri[k][i]);
    const auto planes = tripleTrivecs(p);
    Filtered P = tripleCommonPoint(planes);
    if (!P.c[3].certain(kTriTriTriWeightFactor))
        return 0;
    if (P.c[3].value() < 0)
        P = negated(P);
    FilterSigns signs;
    for (int k = 0; k < 3; ++k) {
        const auto& T = planes.t[k];
        const Filtered* c = p[k];
        if (signs.negative(inner(T, join(join(P, c[1]), c[2])), kTriTriTriTriangleFactor)
            || signs.negative(inner(T, join(join(c[0], P), c[2])), kTriTriTriTriangleFactor)
            || signs.negative(inner(T, join(join(c[0], c[1]), P)), kTriTriTriTriangleFactor))
            return 1;
    }
    return signs.verdict();
}

bool exactTriTriTriIsctEmpty(const TriTriTriQuery& q)
{
    Point1 p[3][3];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            p[k][i] = exactPoint(q.tri[k][i]);
    const auto planes = tripleTrivecs(p);
    auto P = tripleCommonPoint(planes);
    const int weight = sign(P.c[3]);
    if (weight == 0) {
        ++degenerateCount;
        return true;
    }
    if (weight < 0)
        P = negate(P);
    ExactSigns signs;
    for (int k = 0; k < 3; ++k) {
        const auto& T = planes.t[k];
        const Point1* c = p[k];
        if (signs.negative(sign(inner(T, join(join(P, c[1]), c[2]))))
            || signs.negative(sign(inner(T, join(join(c[0], P), c[2]))))
            || signs.negative(sign(inner(T, join(join(c[0], c[1]), P)))))
            return true;
    }
    return signs.verdictEmpty();
}

bool isTriEdgeIsctEmpty(const TriEdgeQuery& q)
{
    const int filtered = filterTriEdge(q);
    if (filtered != 0)
        return filtered > 0;
    ++exactTestCount;
    // Same answer and count as exactTriEdgeIsctEmpty, in 128-bit integers.
    return exactTriEdgeIsctEmptyByOrientation(q);
}

bool isTriTriTriIsctEmpty(const TriTriTriQuery& q)
{
    const int filtered = filterTriTriTriIsct(q);
    if (filtered != 0)
        return filtered > 0;
    ++exactTestCount;
    return exactTriTriTriIsctEmpty(q);
}

namespace {

// The homogeneous point in doubles (mpz_get_d truncation), divided, then
// scaled back from the grid.
template <int N>
IsctPoint gridPoint(const GrassVec<WideInt<N>>& P)
{
    EXACT_ENSURE(sign(P.c[3]) != 0);
    const double w = toDouble(P.c[3]);
    return {(toDouble(P.c[0]) / w) * quantUnit, (toDouble(P.c[1]) / w) * quantUnit,
            (toDouble(P.c[2]) / w) * quantUnit};
}

}  // namespace

IsctPoint triEdgeIsctPoint(const TriEdgeQuery& q)
{
    const Point1 t[3] = {exactPoint(q.tri[0]), exactPoint(q.tri[1]), exactPoint(q.tri[2])};
    const Point1 e[2] = {exactPoint(q.edge[0]), exactPoint(q.edge[1])};
    return gridPoint(meet(join(e[0], e[1]), join(join(t[0], t[1]), t[2])));
}

IsctPoint triTriTriIsctPoint(const TriTriTriQuery& q)
{
    TripleGrid p;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i)
            for (int axis = 0; axis < 3; ++axis)
                p[k][i][axis] = gridCoordinate(q.tri[k][i][axis]);
    const IsctPoint g = triplePlanePoint(p);
    return {g.x * quantUnit, g.y * quantUnit, g.z * quantUnit};
}

}  // namespace exact
