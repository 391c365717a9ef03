// The intersection predicates and points against CGAL's exact kernels.
//
// CGAL's answer is put together by the rule of our tests: a line and plane
// (or three planes) without a single common point is empty and degenerate; a
// point outside the segment or a triangle is empty; else a point on a
// border is a degenerate touch; else a crossing.
#include "PredicateQueries.h"

#include "exact/IsctPredicates.h"
#include "exact/Quantisation.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace exact;
using namespace exact::test;

namespace {

using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;
using Epeck = CGAL::Exact_predicates_exact_constructions_kernel;

// The point is in grid units and means something only when empty is false, because combine hands P
// back for a rejected crossing too.
struct Oracle
{
    bool empty;
    bool degenerate;
    Epeck::Point_3 point;
};

// Converts through gridCoordinate first, so CGAL judges the rounded integers and not the raw
// input; the kernel is a parameter because oracle builds each corner in both.
template <class K>
typename K::Point_3 grid(const double (&p)[3])
{
    return {double(gridCoordinate(p[0])), double(gridCoordinate(p[1])), double(gridCoordinate(p[2]))};
}

// Signs that are positive when the point lies strictly inside the triangle.
void triangleSigns(const Epeck::Point_3 (&t)[3], const Epeck::Point_3& P, CGAL::Sign (&s)[3])
{
    // Each sign compares P with the corner opposite one side: the same side of that line gives
    // POSITIVE, the line itself ZERO. CGAL requires the first three points not to be collinear and
    // P to lie in their plane, so callers must rule out flat triangles first and pass a P taken
    // from the triangle's own plane.
    s[0] = CGAL::coplanar_orientation(t[1], t[2], t[0], P);
    s[1] = CGAL::coplanar_orientation(t[0], t[2], t[1], P);
    s[2] = CGAL::coplanar_orientation(t[0], t[1], t[2], P);
}

// A single NEGATIVE outranks every ZERO, whatever their order. A point on the extended line of one
// side but beyond its end gives one ZERO and one NEGATIVE, and so counts as plainly empty, not as
// a touch.
Oracle combine(const CGAL::Sign* signs, int count, const Epeck::Point_3& P)
{
    bool zero = false;
    for (int i = 0; i < count; ++i) {
        if (signs[i] == CGAL::NEGATIVE)
            return {true, false, P};
        zero = zero || signs[i] == CGAL::ZERO;
    }
    return {false, zero, P};
}

// Epick answers the yes/no questions on the corners, while Epeck builds the crossing point, whose
// coordinates must stay exact for the sign tests that follow.
Oracle oracle(const TriEdgeQuery& q)
{
    const Epick::Point_3 it[3] = {grid<Epick>(q.tri[0]), grid<Epick>(q.tri[1]), grid<Epick>(q.tri[2])};
    const Epick::Point_3 ie[2] = {grid<Epick>(q.edge[0]), grid<Epick>(q.edge[1])};
    const Epeck::Point_3 t[3] = {grid<Epeck>(q.tri[0]), grid<Epeck>(q.tri[1]), grid<Epeck>(q.tri[2])};
    const Epeck::Point_3 e[2] = {grid<Epeck>(q.edge[0]), grid<Epeck>(q.edge[1])};
    const Oracle none{true, true, {}};
    // A flat triangle spans no plane and equal ends no line, so this must come before Plane_3 and
    // Line_3 are built from them.
    if (CGAL::collinear(it[0], it[1], it[2]) || ie[0] == ie[1])
        return none;
    // This intersects the unbounded plane and line, so P may lie beyond the edge or outside the
    // triangle; the five signs below sort that out.
    const auto hit = CGAL::intersection(Epeck::Plane_3(t[0], t[1], t[2]), Epeck::Line_3(e[0], e[1]));
    // The pointer is null in two cases: no intersection at all, or a whole line because the edge
    // lies in the plane. The orientations o0 and o1 tell them apart.
    const Epeck::Point_3* P = hit ? boost::get<Epeck::Point_3>(&*hit) : nullptr;
    const CGAL::Orientation o0 = CGAL::orientation(it[0], it[1], it[2], ie[0]);
    const CGAL::Orientation o1 = CGAL::orientation(it[0], it[1], it[2], ie[1]);
    if (!P) {
        // Parallel: degenerate only in the plane and meeting the triangle.
        const bool inPlane = o0 == CGAL::ZERO && o1 == CGAL::ZERO;
        return Oracle{true, inPlane && CGAL::do_intersect(Epeck::Triangle_3(t[0], t[1], t[2]), Epeck::Segment_3(e[0], e[1])), {}};
    }
    CGAL::Sign signs[5];
    // The ends on opposite sides put P inside the segment, one end on the
    // plane puts it on that end.
    signs[0] = o0 == CGAL::ZERO ? CGAL::ZERO : o0 == o1 ? CGAL::NEGATIVE : CGAL::POSITIVE;
    // With o0 ZERO and o1 POSITIVE the pair becomes ZERO, POSITIVE, which combine reads as a
    // touch. Equal nonzero orientations make both NEGATIVE, hence empty.
    signs[1] = o1 == CGAL::ZERO ? CGAL::ZERO : o0 == o1 ? CGAL::NEGATIVE : CGAL::POSITIVE;
    CGAL::Sign inside[3];
    triangleSigns(t, *P, inside);
    std::copy(inside, inside + 3, signs + 2);
    return combine(signs, 5, *P);
}

// Any flat triangle, and any three planes that are parallel or share a line, give the same answer:
// empty and degenerate. Overlapping coplanar triangles therefore count as empty too.
Oracle oracle(const TriTriTriQuery& q)
{
    Epeck::Point_3 t[3][3];
    Epeck::Plane_3 planes[3];
    const Oracle none{true, true, {}};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i)
            t[k][i] = grid<Epeck>(q.tri[k][i]);
        if (CGAL::collinear(grid<Epick>(q.tri[k][0]), grid<Epick>(q.tri[k][1]), grid<Epick>(q.tri[k][2])))
            return none;
        planes[k] = Epeck::Plane_3(t[k][0], t[k][1], t[k][2]);
    }
    const auto hit = CGAL::intersection(planes[0], planes[1], planes[2]);
    const Epeck::Point_3* P = hit ? boost::get<Epeck::Point_3>(&*hit) : nullptr;
    if (!P)
        return none;
    // Three signs per triangle: P must be inside or on the border of all three for the triple to
    // meet.
    CGAL::Sign signs[9];
    for (int k = 0; k < 3; ++k) {
        CGAL::Sign s[3];
        triangleSigns(t[k], *P, s);
        std::copy(s, s + 3, signs + 3 * k);
    }
    return combine(signs, 9, *P);
}

// Maps the bit patterns to integers that rise with the value, so neighbouring doubles differ by 1.
// Negative values are mirrored below zero, and -0.0 lands on 0 together with +0.0.
std::int64_t ulpDistance(double a, double b)
{
    auto ordered = [](double d) {
        std::int64_t i;
        std::memcpy(&i, &d, sizeof i);
        return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
    };
    return std::llabs(ordered(a) - ordered(b));
}

// Totals over a whole test, which let it show at the end that enough interesting cases came up.
// Touches count in both fields, since they are not empty.
struct Tally
{
    int crossings = 0;
    int degenerate = 0;
};

template <class Query>
void expectAgrees(const Query& q, Tally& tally)
{
    const Oracle expected = oracle(q);
    // degenerateCount is a running global, so only its rise during the one predicate call is
    // compared. The point functions are called after that check.
    const int before = degenerateCount;
    bool empty;
    if constexpr (std::is_same_v<Query, TriEdgeQuery>)
        empty = isTriEdgeIsctEmpty(q);
    else
        empty = isTriTriTriIsctEmpty(q);
    ASSERT_EQ(empty, expected.empty) << q;
    ASSERT_EQ(degenerateCount - before, expected.degenerate ? 1 : 0) << q;
    tally.degenerate += expected.degenerate;
    // An empty query has no point to compare, so neither the crossing tally nor the point
    // functions are reached.
    if (empty)
        return;
    ++tally.crossings;
    IsctPoint p;
    if constexpr (std::is_same_v<Query, TriEdgeQuery>)
        p = triEdgeIsctPoint(q);
    else
        p = triTriTriIsctPoint(q);
    // The exact value: the lazy number's own approximation may be looser.
    const double want[3] = {CGAL::to_double(CGAL::exact(expected.point.x())) * quantUnit,
                            CGAL::to_double(CGAL::exact(expected.point.y())) * quantUnit,
                            CGAL::to_double(CGAL::exact(expected.point.z())) * quantUnit};
    const double got[3] = {p.x, p.y, p.z};
    // Allows four representable steps per coordinate, as the computed point is rounded while
    // CGAL's is exact until its final conversion.
    for (int i = 0; i < 3; ++i)
        ASSERT_LE(ulpDistance(got[i], want[i]), 4) << q << " coordinate " << i << ": " << got[i] << " vs " << want[i];
}

struct CgalOracle : ::testing::Test
{
    void SetUp() override { setQuantisation(std::ldexp(1.0, 29) - 1); }  // grid step 1
};

TEST_F(CgalOracle, RandomEdgeQueriesOnCoarseAndFineGrids)
{
    std::mt19937_64 rng(11);
    Tally tally;
    // Ranges 1 and 3 crowd the corners onto few values and so produce many touches and flat
    // triangles; the last range reaches the largest magnitude announced in SetUp.
    for (int range : {1, 3, 50, 1 << 20, (1 << 29) - 1})
        for (int i = 0; i < 4000; ++i)
            expectAgrees(randomTriEdge(rng, range), tally);
    EXPECT_GT(tally.crossings, 1000);
}

TEST_F(CgalOracle, RandomTriplesOnCoarseAndFineGrids)
{
    std::mt19937_64 rng(12);
    Tally tally;
    for (int range : {1, 3, 40, 1 << 20, (1 << 29) - 1})
        for (int i = 0; i < 3000; ++i) {
            expectAgrees(randomTriple(rng, range), tally);
            // For the last range the product is 2147483644, which still fits an int, and std::min
            // then brings it back to 2^29 - 1.
            expectAgrees(randomTripleThroughPoint(rng, std::min(range * 4, (1 << 29) - 1)), tally);
        }
    // Without these lower bounds the test could pass on queries that are nearly all empty.
    EXPECT_GT(tally.crossings, 1000);
    EXPECT_GT(tally.degenerate, 1000);
}

// Computes a + f * b, so f = -1 gives a difference and other factors a step along b.
P3 plus(const P3& a, const P3& b, double f = 1) { return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]}; }
P3 times(const P3& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }

// Edges built to touch: through a side or a corner, ending on the plane,
// parallel to it or lying in it; and triples with a coplanar pair.
TEST_F(CgalOracle, ConstructedTouchesParallelsAndCoplanarTriples)
{
    std::mt19937_64 rng(13);
    std::uniform_int_distribution<int> d(-1000, 1000);
    auto rp = [&] { return P3{double(d(rng)), double(d(rng)), double(d(rng))}; };
    Tally tally;
    for (int i = 0; i < 3000; ++i) {
        // Corners scaled by 6 so that midpoints and centroids are grid points.
        const P3 t0 = times(rp(), 6), t1 = times(rp(), 6), t2 = times(rp(), 6), dir = rp();
        const P3 mid = times(plus(t1, t2), 0.5);
        const P3 centroid = times(plus(plus(t0, t1), t2), 1.0 / 3);
        // This reduces to 2 t1 - t2, and inPlane1 to 3 t2 - 2 t1. Both lie on the line of side t1
        // t2, beyond opposite ends, so the edge between them covers that whole side.
        const P3 inPlane0 = plus(plus(t0, plus(t1, t0, -1), 2), plus(t2, t0, -1), -1);
        const P3 inPlane1 = plus(t1, plus(t2, t1, -1), 3);
        const TriEdgeQuery edges[] = {
            triEdge(t0, t1, t2, plus(mid, dir), plus(mid, dir, -1)),
            triEdge(t0, t1, t2, plus(t0, dir), plus(t0, dir, -1)),
            triEdge(t0, t1, t2, centroid, plus(centroid, dir)),
            triEdge(t0, t1, t2, dir, plus(dir, plus(t1, t0, -1))),
            triEdge(t0, t1, t2, inPlane0, inPlane1),
            triEdge(t0, t1, t2, centroid, plus(centroid, plus(t1, t0, -1))),
        };
        for (const auto& q : edges)
            expectAgrees(q, tally);
        // s0 is 2 t0 - t1 and s1 is 2 t1 - t2, both in the plane of t0, t1, t2. With the centroid
        // they form the coplanar partner in the first two triples; the third triple instead shares
        // the centroid as a corner of two triangles.
        const P3 s0 = plus(t0, plus(t1, t0, -1), -1), s1 = plus(t2, plus(t1, t2, -1), 2);
        const TriTriTriQuery triples[] = {
            triple({t0, t1, t2, s0, s1, centroid, rp(), rp(), rp()}),
            triple({rp(), rp(), rp(), t0, t1, t2, centroid, s0, s1}),
            triple({t0, t1, t2, rp(), centroid, rp(), centroid, rp(), rp()}),
        };
        for (const auto& q : triples)
            expectAgrees(q, tally);
    }
    EXPECT_GT(tally.crossings, 1000);
    EXPECT_GT(tally.degenerate, 10000);
}

}  // namespace
