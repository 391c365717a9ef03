/*
 * Points become predicate queries here, either from given corners or from random integer
 * coordinates, and queries can be scaled and printed. Both the fixed and the random builders end
 * in triEdge or triple, which copy the points into the plain arrays of a query. The stream
 * operators at the end write those arrays out through print.
 */
#include "PredicateQueries.h"

namespace exact::test {

namespace {

// The query stores plain arrays, which cannot be assigned whole, so the coordinates are copied one
// at a time.
void put(double (&dst)[3], const P3& p)
{
    for (int i = 0; i < 3; ++i)
        dst[i] = p[i];
}

P3 randomPoint(std::mt19937_64& rng, int range)
{
    std::uniform_int_distribution<int> d(-range, range);
    return {double(d(rng)), double(d(rng)), double(d(rng))};
}

}  // namespace

void print(std::ostream& os, const double (&p)[3])
{
    os << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")";
}

TriEdgeQuery triEdge(const P3& t0, const P3& t1, const P3& t2, const P3& e0, const P3& e1)
{
    TriEdgeQuery q;
    put(q.tri[0], t0);
    put(q.tri[1], t1);
    put(q.tri[2], t2);
    put(q.edge[0], e0);
    put(q.edge[1], e1);
    return q;
}

TriTriTriQuery triple(const std::array<P3, 9>& corners)
{
    TriTriTriQuery q;
    // Corners come in threes, one triangle after another: corner 5 becomes corner 2 of triangle 1.
    for (int i = 0; i < 9; ++i)
        put(q.tri[i / 3][i % 3], corners[i]);
    return q;
}

TriEdgeQuery randomTriEdge(std::mt19937_64& rng, int range)
{
    return triEdge(randomPoint(rng, range), randomPoint(rng, range), randomPoint(rng, range),
                   randomPoint(rng, range), randomPoint(rng, range));
}

TriTriTriQuery randomTriple(std::mt19937_64& rng, int range)
{
    std::array<P3, 9> c;
    for (auto& p : c)
        p = randomPoint(rng, range);
    return triple(c);
}

TriTriTriQuery randomTripleThroughPoint(std::mt19937_64& rng, int range)
{
    // Quarter ranges keep the sums within bounds. With range 100 the first two corners reach at
    // most 25 + 50 = 75 and the third 25 + 25 + 25 + 1 = 76.
    const P3 o = randomPoint(rng, range / 4);
    std::array<P3, 9> c;
    for (int k = 0; k < 3; ++k) {
        // Corners o + u, o + v, o - u - v + w span a plane through o only
        // when w = 0; keep it so for two triangles in three.
        const P3 u = randomPoint(rng, range / 4), v = randomPoint(rng, range / 4);
        // Only the third triangle can get an offset, on a coin toss, and by at most 1 per
        // coordinate, so its plane passes through o or close by.
        const P3 w = k == 2 && (rng() & 1) ? randomPoint(rng, 1) : P3{0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            // With w = 0, a quarter of each of the first two corners plus half of the third gives
            // o, so o lies in the triangle itself and not just in its plane.
            c[3 * k][i] = o[i] + 2 * u[i];
            c[3 * k + 1][i] = o[i] + 2 * v[i];
            c[3 * k + 2][i] = o[i] - u[i] - v[i] + w[i];
        }
    }
    return triple(c);
}

TriEdgeQuery scaled(const TriEdgeQuery& q, double factor)
{
    // The loops below take references into this copy, so the caller's query stays unchanged. A
    // power of two as factor scales without rounding unless a value overflows or underflows.
    TriEdgeQuery r = q;
    for (auto& p : r.tri)
        for (double& c : p)
            c *= factor;
    for (auto& p : r.edge)
        for (double& c : p)
            c *= factor;
    return r;
}

TriTriTriQuery scaled(const TriTriTriQuery& q, double factor)
{
    TriTriTriQuery r = q;
    for (auto& t : r.tri)
        for (auto& p : t)
            for (double& c : p)
                c *= factor;
    return r;
}

}  // namespace exact::test

namespace exact {

using test::print;

// The using declaration above is needed because a point is a plain array of double, for which
// argument-dependent lookup does not search exact::test.
std::ostream& operator<<(std::ostream& os, const TriEdgeQuery& q)
{
    os << "triangle ";
    for (const auto& p : q.tri)
        print(os, p);
    os << " edge ";
    for (const auto& p : q.edge)
        print(os, p);
    return os;
}

std::ostream& operator<<(std::ostream& os, const TriTriTriQuery& q)
{
    for (int k = 0; k < 3; ++k) {
        os << (k ? " / " : "triangles ");
        for (const auto& p : q.tri[k])
            print(os, p);
    }
    return os;
}

}  // namespace exact
