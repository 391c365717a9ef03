// The edge–triangle test in orientation form: the signs the Grassmann test
// reads are, with the weight made positive, those of five orientations
// (scaled by the sign of the weight):
//
//   weight          D  = n · (e0 − e1),           n = (t1 − t0) × (t2 − t0)
//   s1 (1 − t)      −d1,  d1 = n · (e1 − t0)
//   s2 (t)           d0,  d0 = n · (e0 − t0)
//   triangle side k  Nk = u · (a(k+1) × a(k+2)),  u = e0 − e1, ak = tk − e1
//
// for P = e0 + t (e1 − e0) with barycentric coordinates λk = Nk / D. They are
// far cheaper than the Grassmann products: a double filter with one error
// bound per query decides most queries, one with a running bound per value
// settles most of the rest, and on grid integers (below 2^30)
// every value fits a 128-bit integer, so the exact answer needs no wide
// arithmetic. All give the Grassmann test's answers and degenerate counts.
#pragma once

#include "exact/IsctPredicates.h"

namespace exact {

// Rounding factor of the orientation filter: every value is at most six
// roundings deep (a few ulps above 6 × 2^-53).
constexpr double kTriEdgeOrientationFactor = 0x1.8000000000040p-51;

// Rounding factor of the static filter: with exact differences, a · (b × c)
// is within 28u · mx·my·mz of its value (u = 2^-53; mx, my, mz the largest
// |x|, |y|, |z| of a, b, c), a few ulps added; derived in the source.
constexpr double kTriEdgeStaticFactor = 0x1.C000000000010p-49;

// +1 certainly empty, -1 certainly not empty, 0 unsure.
//
// The form in plain doubles against one bound for all its orientations,
// computed from the largest coordinate differences: decides nearly every
// query that is not a close call.
int filterTriEdgeByStaticBound(const TriEdgeQuery& q);
// The form with a running bound per value: settles many the first leaves.
int filterTriEdgeByRunningBound(const TriEdgeQuery& q);

// The two in turn.
inline int filterTriEdgeByOrientation(const TriEdgeQuery& q)
{
    if (const int byStaticBound = filterTriEdgeByStaticBound(q))
        return byStaticBound;
    return filterTriEdgeByRunningBound(q);
}

// The exact answer; counts a degenerate query in degenerateCount.
bool exactTriEdgeIsctEmptyByOrientation(const TriEdgeQuery& q);

// For an edge parallel to the triangle's plane (zero weight): true when it
// lies off the plane, or in it strictly apart from the triangle.
bool parallelEdgeMissesTriangle(const TriEdgeQuery& q);

}  // namespace exact
