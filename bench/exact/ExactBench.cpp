// The exact engine's predicates, points, wide integers and topology cache,
// each beside CGAL doing the same work in the same run.
//
//   bench_exact --benchmark_filter=TriEdge     predicates (exact_share = exact-path fraction)
//   bench_exact --benchmark_filter=Point       intersection points
//   bench_exact --benchmark_filter=Wide        WideInt against mpz per width
//   bench_exact --benchmark_filter=Topo        1M-triangle cache against Surface_mesh
#include "ChildMeasure.h"
#include "MeshFixtures.h"
#include "PredicateQueries.h"

#include "exact/Grassmann.h"
#include "exact/IsctPredicates.h"
#include "exact/Quantisation.h"
#include "exact/mesh/TopoCache.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/Euler_operations.h>
#include <CGAL/intersections.h>

#include <benchmark/benchmark.h>

#include <gmp.h>

#include <cmath>
#include <random>
#include <vector>

using namespace exact;
using namespace exact::test;

namespace {

using Epick = CGAL::Exact_predicates_inexact_constructions_kernel;
using Epeck = CGAL::Exact_predicates_exact_constructions_kernel;

constexpr std::size_t kQueries = 4096;

// Sets the quantisation from 2^29 - 1 = 536,870,911. This is state shared by the whole engine, so
// it has to be in place before any predicate runs.
void unitGrid()
{
    setQuantisation(std::ldexp(1.0, 29) - 1);
}

// Returns a + f * b, so f = -1 subtracts.
P3 add(const P3& a, const P3& b, double f = 1)
{
    return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]};
}

// Random queries: nearly all are decided by the filter.
std::vector<TriEdgeQuery> randomEdges()
{
    std::mt19937_64 rng(1);
    std::vector<TriEdgeQuery> q;
    for (std::size_t i = 0; i < kQueries; ++i)
        q.push_back(randomTriEdge(rng, 1 << 20));
    return q;
}

// Edges through a side's midpoint, through a corner or ending on the plane,
// on a fine grid: the filter cannot decide them.
std::vector<TriEdgeQuery> touchingEdges()
{
    std::mt19937_64 rng(2);
    std::uniform_int_distribution<int> d(-(1 << 20), 1 << 20);
    auto rp = [&] { return P3{double(d(rng)), double(d(rng)), double(d(rng))}; };
    std::vector<TriEdgeQuery> q;
    while (q.size() < kQueries) {
        // Each corner is the sum of two whole-number draws, so it is whole and at most 2^21 in
        // size. The midpoint is then a multiple of one half, such as (3 + 4) / 2 = 3.5, which a
        // double holds exactly, and so the contact is exact rather than nearly so.
        const P3 t0 = add(rp(), rp()), t1 = add(rp(), rp()), t2 = add(rp(), rp()), dir = rp();
        const P3 mid = {(t1[0] + t2[0]) / 2, (t1[1] + t2[1]) / 2, (t1[2] + t2[2]) / 2};
        // The three kinds take turns by the number already made. In 4096 queries there are 1366 of
        // the first kind and 1365 of each other. The first two run from p + dir to p - dir, with
        // the touching point p at their middle, and the last one starts at the midpoint.
        switch (q.size() % 3) {
        case 0: q.push_back(triEdge(t0, t1, t2, add(mid, dir), add(mid, dir, -1))); break;
        case 1: q.push_back(triEdge(t0, t1, t2, add(t0, dir), add(t0, dir, -1))); break;
        default: q.push_back(triEdge(t0, t1, t2, mid, add(mid, dir))); break;
        }
    }
    return q;
}

std::vector<TriTriTriQuery> randomTriples()
{
    std::mt19937_64 rng(3);
    std::vector<TriTriTriQuery> q;
    for (std::size_t i = 0; i < kQueries; ++i)
        q.push_back(randomTripleThroughPoint(rng, 1 << 20));
    return q;
}

// Three triangles whose planes meet in a corner of one of them.
std::vector<TriTriTriQuery> touchingTriples()
{
    // The same seed gives the same triples as the random set, so the two sets differ only in one
    // corner of the third triangle.
    std::vector<TriTriTriQuery> q = randomTriples();
    for (TriTriTriQuery& t : q) {
        // C's corners are o + 2u, o + 2v, o - u - v around the common point
        // o = (c0 + c1 + 2 c2) / 4; moving its first corner onto o keeps its plane.
        auto& c = t.tri[2];
        // The u and v terms cancel: 2u + 2v - 2(u + v) = 0, which leaves 4o / 4. In one coordinate
        // with o = 10, u = 1 and v = 2 the corners are 12, 14 and 7, and (12 + 14 + 2 * 7) / 4 =
        // 10. Each coordinate of c[0] is read before it is overwritten, so the update can be done
        // in place.
        for (int i = 0; i < 3; ++i)
            c[0][i] = (c[0][i] + c[1][i] + 2 * c[2][i]) / 4;
    }
    return q;
}

Epick::Point_3 ik(const double (&p)[3])
{
    return {p[0], p[1], p[2]};
}

Epeck::Point_3 ek(const double (&p)[3])
{
    return {p[0], p[1], p[2]};
}

template <class Queries, class Run>
void loop(benchmark::State& state, const Queries& queries, Run run)
{
    // Repeated here for benchmarks that did not set the grid themselves.
    unitGrid();
    // The counter is global and keeps growing, so only its increase over this run is used.
    const std::uint64_t exactBefore = exactTestCount;
    std::size_t i = 0, calls = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(queries[i]));
        // Goes round the query set for as long as the library wants more iterations. The set must
        // not be empty, since both the index and the remainder need at least one query.
        i = (i + 1) % queries.size();
        ++calls;
    }
    // The increase is divided by the calls made, with 1 standing in for no calls. For the CGAL
    // benchmarks it stays 0, as they run none of the engine's predicates.
    state.counters["exact_share"] = double(exactTestCount - exactBefore) / double(calls ? calls : 1);
}

// ---- Edge against triangle -------------------------------------------

void BM_TriEdgeOurs(benchmark::State& state, const std::vector<TriEdgeQuery>& queries)
{
    loop(state, queries, [](const TriEdgeQuery& q) {
        // A global count, cleared so that nothing carries over from the previous query.
        degenerateCount = 0;
        return isTriEdgeIsctEmpty(q);
    });
}

void BM_TriEdgeCgalEpick(benchmark::State& state, const std::vector<TriEdgeQuery>& queries)
{
    // The queries are converted to CGAL's types ahead of the loop, so that only do_intersect is
    // timed.
    std::vector<std::pair<Epick::Triangle_3, Epick::Segment_3>> cgal;
    for (const auto& q : queries)
        cgal.push_back({{ik(q.tri[0]), ik(q.tri[1]), ik(q.tri[2])}, {ik(q.edge[0]), ik(q.edge[1])}});
    loop(state, cgal, [](const auto& q) { return CGAL::do_intersect(q.first, q.second); });
}

// ---- Three triangles -------------------------------------------------

bool epeckTripleEmpty(const TriTriTriQuery& q)
{
    // Unlike in the Epick benchmark above, the points and planes are built anew in each call, so
    // their construction is part of the measured time.
    Epeck::Point_3 t[3][3];
    Epeck::Plane_3 planes[3];
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i)
            t[k][i] = ek(q.tri[k][i]);
        planes[k] = Epeck::Plane_3(t[k][0], t[k][1], t[k][2]);
    }
    const auto hit = CGAL::intersection(planes[0], planes[1], planes[2]);
    // Three planes may also share a line, a whole plane or nothing. The pointer form of get
    // returns null for a line or a plane, so all those cases count as empty.
    const Epeck::Point_3* P = hit ? boost::get<Epeck::Point_3>(&*hit) : nullptr;
    if (!P)
        return true;
    // P lies in all three planes, so each triangle needs only a test within its plane. For each
    // side, the result is NEGATIVE when P and the opposite corner are on different sides of it. A
    // point on a side gives COLLINEAR and passes, so touching counts as meeting. The triangles
    // must not be degenerate, since the test needs three corners that are not in line.
    for (const auto& c : t)
        if (CGAL::coplanar_orientation(c[1], c[2], c[0], *P) == CGAL::NEGATIVE
            || CGAL::coplanar_orientation(c[0], c[2], c[1], *P) == CGAL::NEGATIVE
            || CGAL::coplanar_orientation(c[0], c[1], c[2], *P) == CGAL::NEGATIVE)
            return true;
    return false;
}

void BM_TripleOurs(benchmark::State& state, const std::vector<TriTriTriQuery>& queries)
{
    loop(state, queries, [](const TriTriTriQuery& q) {
        degenerateCount = 0;
        return isTriTriTriIsctEmpty(q);
    });
}

void BM_TripleCgalEpeck(benchmark::State& state, const std::vector<TriTriTriQuery>& queries)
{
    loop(state, queries, epeckTripleEmpty);
}

// ---- Points ----------------------------------------------------------

template <class Queries>
Queries crossingOnly(const Queries& all)
{
    // Keeps the queries whose triangles or edge really meet, judged by the engine's own
    // predicates, so the grid must be set first. The point benchmarks depend on this: they
    // construct a point without checking that there is one.
    Queries out;
    for (const auto& q : all) {
        bool empty;
        // The element type selects the predicate at compile time, so only the matching call is
        // compiled for each query type.
        if constexpr (std::is_same_v<typename Queries::value_type, TriEdgeQuery>)
            empty = isTriEdgeIsctEmpty(q);
        else
            empty = isTriTriTriIsctEmpty(q);
        if (!empty)
            out.push_back(q);
    }
    return out;
}

void BM_TriEdgePointOurs(benchmark::State& state)
{
    // Needed before crossingOnly, which already runs predicates. The call inside loop would come
    // too late for that.
    unitGrid();
    const auto queries = crossingOnly(randomEdges());
    loop(state, queries, [](const TriEdgeQuery& q) { return triEdgeIsctPoint(q).x; });
}

// Epeck is lazy: it keeps an interval and the steps that led to it, and works out exact numbers
// only on demand. With false the coordinates are read from that approximation, with true exact()
// forces the full evaluation, so the pair shows the cost of each.
template <bool ForceExact>
void BM_TriEdgePointEpeck(benchmark::State& state)
{
    unitGrid();
    const auto queries = crossingOnly(randomEdges());
    loop(state, queries, [](const TriEdgeQuery& q) {
        const auto hit = CGAL::intersection(Epeck::Plane_3(ek(q.tri[0]), ek(q.tri[1]), ek(q.tri[2])),
                                            Epeck::Line_3(ek(q.edge[0]), ek(q.edge[1])));
        // Both the dereference and the reference form of get rely on crossingOnly. With no single
        // point the first would be undefined and the second would throw.
        const Epeck::Point_3& p = boost::get<Epeck::Point_3>(*hit);
        if constexpr (ForceExact)
            return CGAL::to_double(CGAL::exact(p.x())) + CGAL::to_double(CGAL::exact(p.y()))
                   + CGAL::to_double(CGAL::exact(p.z()));
        else
            return CGAL::to_double(p.x()) + CGAL::to_double(p.y()) + CGAL::to_double(p.z());
    });
}

void BM_TriplePointOurs(benchmark::State& state)
{
    unitGrid();
    const auto queries = crossingOnly(randomTriples());
    loop(state, queries, [](const TriTriTriQuery& q) { return triTriTriIsctPoint(q).x; });
}

template <bool ForceExact>
void BM_TriplePointEpeck(benchmark::State& state)
{
    unitGrid();
    const auto queries = crossingOnly(randomTriples());
    loop(state, queries, [](const TriTriTriQuery& q) {
        Epeck::Plane_3 planes[3];
        for (int k = 0; k < 3; ++k)
            planes[k] = Epeck::Plane_3(ek(q.tri[k][0]), ek(q.tri[k][1]), ek(q.tri[k][2]));
        // The planes are known to meet in one point, because only crossing triples were kept, so
        // the result is used unchecked.
        const auto hit = CGAL::intersection(planes[0], planes[1], planes[2]);
        const Epeck::Point_3& p = boost::get<Epeck::Point_3>(*hit);
        if constexpr (ForceExact)
            return CGAL::to_double(CGAL::exact(p.x())) + CGAL::to_double(CGAL::exact(p.y()))
                   + CGAL::to_double(CGAL::exact(p.z()));
        else
            return CGAL::to_double(p.x()) + CGAL::to_double(p.y()) + CGAL::to_double(p.z());
    });
}

// ---- WideInt against mpz ---------------------------------------------

template <int N>
std::vector<WideInt<N>> wideOperands()
{
    // Seeded by the width, so the mpz benchmark of the same N gets the same limbs.
    std::mt19937_64 rng(N);
    std::vector<WideInt<N>> v(256);
    for (auto& w : v)
        for (auto& l : w.limb)
            l = rng();
    return v;
}

template <int N>
void BM_WideIntMulAdd(benchmark::State& state)
{
    const auto v = wideOperands<N>();
    std::size_t i = 0;
    for (auto _ : state) {
        // The product of two N-limb numbers fits in 2N limbs, so the truncation drops nothing.
        const WideInt<2 * N> p = mulTrunc<2 * N>(v[i], v[i + 1]);
        // This add is found through its WideInt argument and is not the one for points above.
        benchmark::DoNotOptimize(add(p, p));
        // Steps over whole pairs. The size 256 is even, so i ends at 254 and i + 1 stays in range
        // before it wraps to 0.
        i = (i + 2) % v.size();
    }
}

template <int N>
void BM_MpzMulAdd(benchmark::State& state)
{
    const auto v = wideOperands<N>();
    std::vector<mpz_t> z(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) {
        mpz_init(z[k]);
        // The -1 says that the least significant limb comes first, and the zeros after the limb
        // size mean native byte order and no unused bits.
        mpz_import(z[k], N, -1, sizeof(mp_limb_t), 0, 0, v[k].limb);
        // mpz_import gives only non-negative numbers, so the odd entries are negated by hand. Each
        // product then has one factor of either sign.
        if (k % 2)
            mpz_neg(z[k], z[k]);
    }
    mpz_t p, s;
    // The product needs up to 128 * N bits and its double one more. The extra 64 leave room for
    // that, so no reallocation happens in the timed loop: N = 2 reserves 320 bits.
    mpz_init2(p, 128 * N + 64);
    mpz_init2(s, 128 * N + 64);
    std::size_t i = 0;
    for (auto _ : state) {
        mpz_mul(p, z[i], z[i + 1]);
        mpz_add(s, p, p);
        benchmark::DoNotOptimize(s);
        i = (i + 2) % v.size();
    }
    mpz_clear(p);
    mpz_clear(s);
    for (auto& x : z)
        mpz_clear(x);
}

// ---- Topology of 1M triangles ----------------------------------------

const ExactMesh& millionTriangles()
{
    // Made once in the parent and shared by both topology benchmarks. The torus has 2 * 1000 * 500
    // = 1,000,000 triangles.
    static const ExactMesh mesh = [] {
        std::mt19937_64 rng(5);
        return shuffledTorus(1000, 500, rng);
    }();
    return mesh;
}

// Each lap() in the child yields one entry in seconds, so both benchmarks must call it three
// times, after building, deleting and committing, in that order. A different number is reported as
// an error.
void report(benchmark::State& state, const kestova::bench::ChildFigures& f)
{
    if (!f.ok || f.seconds.size() != 3) {
        state.SkipWithError("child process failed");
        return;
    }
    state.counters["build_cpu_s"] = f.seconds[0];
    state.counters["delete_cpu_s"] = f.seconds[1];
    state.counters["commit_cpu_s"] = f.seconds[2];
    state.counters["peak_MiB"] = f.peakMiB;
}

void BM_TopoCacheMillion(benchmark::State& state)
{
    const ExactMesh& soup = millionTriangles();
    for (auto _ : state) {
        report(state, kestova::bench::measureInChild([&](const auto& lap) {
            // The cache writes back to its mesh, so it gets a copy and the shared soup stays
            // whole. The copy is counted in the build time.
            ExactMesh mesh = soup;
            TopoCache cache(mesh);
            lap();
            // Gathered first and deleted afterwards, so that the cache's list does not change
            // while it is being walked. Half of the triangles go, those with an even index.
            std::vector<TopoTri*> doomed;
            for (TopoTri* t : cache.tris())
                if (t->meshIndex % 2 == 0)
                    doomed.push_back(t);
            for (TopoTri* t : doomed)
                cache.deleteTriangle(t);
            lap();
            cache.commitToMesh();
            lap();
            benchmark::DoNotOptimize(mesh.triangleArray.size());
        }));
    }
}

void BM_SurfaceMeshMillion(benchmark::State& state)
{
    using SM = CGAL::Surface_mesh<Epick::Point_3>;
    const ExactMesh& soup = millionTriangles();
    for (auto _ : state) {
        report(state, kestova::bench::measureInChild([&](const auto& lap) {
            SM sm;
            // In a closed triangle mesh every edge has two faces, so there are 3 * 1,000,000 / 2 =
            // 1,500,000 edges. Reserving them keeps regrowth out of the build time.
            sm.reserve(soup.vertexArray.size(), 3 * soup.triangleArray.size() / 2, soup.triangleArray.size());
            std::vector<SM::Vertex_index> v;
            v.reserve(soup.vertexArray.size());
            for (const auto& p : soup.vertexArray)
                v.push_back(sm.add_vertex(Epick::Point_3(p.x, p.y, p.z)));
            std::vector<SM::Face_index> faces;
            faces.reserve(soup.triangleArray.size());
            for (const auto& t : soup.triangleArray)
                faces.push_back(sm.add_face(v[t.a], v[t.b], v[t.c]));
            lap();
            // Every second face in soup order, to match the even indices removed from the cache.
            for (std::size_t f = 0; f < faces.size(); f += 2)
                CGAL::Euler::remove_face(sm.halfedge(faces[f]), sm);
            lap();
            // Removal only marks elements as deleted. This call compacts the arrays, which makes
            // it the counterpart of commitToMesh.
            sm.collect_garbage();
            lap();
            benchmark::DoNotOptimize(sm.number_of_faces());
        }));
    }
}

// These four sets are built before main, whichever benchmarks the filter picks. They are never
// deleted, so the references hold until the process ends.
const std::vector<TriEdgeQuery>& kRandomEdges = *new std::vector<TriEdgeQuery>(randomEdges());
const std::vector<TriEdgeQuery>& kTouchingEdges = *new std::vector<TriEdgeQuery>(touchingEdges());
const std::vector<TriTriTriQuery>& kRandomTriples = *new std::vector<TriTriTriQuery>(randomTriples());
const std::vector<TriTriTriQuery>& kTouchingTriples = *new std::vector<TriTriTriQuery>(touchingTriples());

BENCHMARK_CAPTURE(BM_TriEdgeOurs, random, kRandomEdges);
BENCHMARK_CAPTURE(BM_TriEdgeCgalEpick, random, kRandomEdges);
BENCHMARK_CAPTURE(BM_TriEdgeOurs, touching, kTouchingEdges);
BENCHMARK_CAPTURE(BM_TriEdgeCgalEpick, touching, kTouchingEdges);
BENCHMARK_CAPTURE(BM_TripleOurs, random, kRandomTriples);
BENCHMARK_CAPTURE(BM_TripleCgalEpeck, random, kRandomTriples);
BENCHMARK_CAPTURE(BM_TripleOurs, touching, kTouchingTriples);
BENCHMARK_CAPTURE(BM_TripleCgalEpeck, touching, kTouchingTriples);
BENCHMARK(BM_TriEdgePointOurs);
// false reads the lazy approximation and true forces exact evaluation.
BENCHMARK_TEMPLATE(BM_TriEdgePointEpeck, false);
BENCHMARK_TEMPLATE(BM_TriEdgePointEpeck, true);
BENCHMARK(BM_TriplePointOurs);
BENCHMARK_TEMPLATE(BM_TriplePointEpeck, false);
BENCHMARK_TEMPLATE(BM_TriplePointEpeck, true);
// The argument is the operand width in limbs, and each width runs right beside its mpz partner.
BENCHMARK_TEMPLATE(BM_WideIntMulAdd, 1);
BENCHMARK_TEMPLATE(BM_MpzMulAdd, 1);
BENCHMARK_TEMPLATE(BM_WideIntMulAdd, 2);
BENCHMARK_TEMPLATE(BM_MpzMulAdd, 2);
BENCHMARK_TEMPLATE(BM_WideIntMulAdd, 3);
BENCHMARK_TEMPLATE(BM_MpzMulAdd, 3);
BENCHMARK_TEMPLATE(BM_WideIntMulAdd, 4);
BENCHMARK_TEMPLATE(BM_MpzMulAdd, 4);
BENCHMARK_TEMPLATE(BM_WideIntMulAdd, 6);
BENCHMARK_TEMPLATE(BM_MpzMulAdd, 6);
BENCHMARK_TEMPLATE(BM_WideIntMulAdd, 8);
BENCHMARK_TEMPLATE(BM_MpzMulAdd, 8);
// The work happens in a child process, so the figures to compare are the counters and not the
// benchmark's own time.
BENCHMARK(BM_TopoCacheMillion)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceMeshMillion)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
