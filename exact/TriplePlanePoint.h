// The common point of three planes, each through three grid points, by
// Cramer's rule. With n_k = (t1 − t0) × (t2 − t0) the normal of plane k and
// d_k = n_k · t0 its offset,
//
//   W = n0 · (n1 × n2)
//   X = d0 (n1 × n2)x + d1 (n2 × n0)x + d2 (n0 × n1)x   (Y, Z alike)
//
// and the point is (X, Y, Z) / W. These are the coefficients of the
// Grassmann construction (the three planes' meet) up to one common sign, so
// the doubles come out the same. Below 2^30 the normals fit 64 bits, their
// cross products and the offsets 128, and W, X, Y, Z 256: machine integers
// throughout, with no GMP call and no allocation.
#pragma once

#include "exact/IsctPredicates.h"

#include <cstdint>

namespace exact {

// Grid coordinates of the corners: plane, corner, axis. Each magnitude must
// stay below 2^30.
using TripleGrid = std::int32_t[3][3][3];

// The common point in grid units: each of X, Y, Z and W truncated toward zero
// to a double (as mpz_get_d does), then divided. An ExactInternalError when
// the planes do not meet in one point (W = 0).
IsctPoint triplePlanePoint(const TripleGrid& p);

}  // namespace exact
