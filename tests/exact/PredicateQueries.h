// Query builders shared by the predicate tests.
#pragma once

#include "exact/IsctPredicates.h"

#include <array>
#include <ostream>
#include <random>

namespace exact::test {

using P3 = std::array<double, 3>;

TriEdgeQuery triEdge(const P3& t0, const P3& t1, const P3& t2, const P3& e0, const P3& e1);
TriTriTriQuery triple(const std::array<P3, 9>& corners);

// Random queries on the integer grid with coordinates in [-range, range].
TriEdgeQuery randomTriEdge(std::mt19937_64& rng, int range);
TriTriTriQuery randomTriple(std::mt19937_64& rng, int range);

// A random triple whose three planes all pass through one grid point: many
// of these are close calls or exact touches.
TriTriTriQuery randomTripleThroughPoint(std::mt19937_64& rng, int range);

void print(std::ostream& os, const double (&p)[3]);

// The query with every coordinate multiplied by `factor`.
TriEdgeQuery scaled(const TriEdgeQuery& q, double factor);
TriTriTriQuery scaled(const TriTriTriQuery& q, double factor);

}  // namespace exact::test

namespace exact {

// Found by argument-dependent lookup in failure messages.
std::ostream& operator<<(std::ostream& os, const TriEdgeQuery& q);
std::ostream& operator<<(std::ostream& os, const TriTriTriQuery& q);

}  // namespace exact
