// Exact arithmetic on the engine's grid for the contact search: signed
// volumes and areas of grid points in 128-bit integers, and the points where
// two surfaces meet as fractions: integer numerators over one positive
// denominator, exact wherever they are compared.
//
// Grid coordinates stay below 2^29 in magnitude (the grid of every problem
// is laid so). Then differences stay below 2^30, normals below 2^61, signed
// volumes below 2^93, and a meeting point's numerators below 2^124.
#pragma once

#include <cstdint>

namespace exact {

using GridInt = __int128;

inline int signOf(GridInt v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// (b − a) × (c − a) · (d − a): positive when d lies on the side of the plane
// a b c that its normal (b − a) × (c − a) points to.
GridInt orient3(const std::int64_t* a, const std::int64_t* b, const std::int64_t* c, const std::int64_t* d);

// (b − a) × (c − a) of the points projected on the axes u and v.
GridInt orient2(const std::int64_t* a, const std::int64_t* b, const std::int64_t* c, int u, int v);

// (b − a) × (c − a), each component below 2^61.
void normalOf(const std::int64_t* a, const std::int64_t* b, const std::int64_t* c, std::int64_t* n);

// The axis of the largest normal component (ties to the lower axis), and the
// two left to project on, in the order that keeps a triangle facing the
// dropped axis counter-clockwise when `flip` is applied to the second.
struct Projection
{
    int drop = 2, u = 0, v = 1;
    bool flip = false;  // the normal points down the dropped axis
};
Projection projectionOf(const std::int64_t* normal);

// A point with coordinates x[k] / w (w > 0) in grid units.
struct RationalPoint
{
    GridInt x[3];
    GridInt w;
};

RationalPoint rationalAt(const std::int64_t* g);

// Where the line p q meets the plane on which a linear function takes the
// values fp at p and fq at q (fp ≠ fq): (fp q − fq p) / (fp − fq).
RationalPoint pointBetween(const std::int64_t* p, const std::int64_t* q, GridInt fp, GridInt fq);

// Sign of a.x[k] / a.w − b.x[k] / b.w.
int compareCoordinate(const RationalPoint& a, const RationalPoint& b, int k);
bool samePoint(const RationalPoint& a, const RationalPoint& b);
bool isGridPoint(const RationalPoint& p);

// The nearest grid point (halves rounded up).
void nearestGridPoint(const RationalPoint& p, std::int64_t* g);

// x[k] / w rounded to a double, also relative to a grid point.
double approximate(const RationalPoint& p, int k);
double approximateFrom(const RationalPoint& p, const std::int64_t* origin, int k);

// Sign of (b − a) × (c − a) of the points projected on the axes u and v.
int orientProjected(const RationalPoint& a, const RationalPoint& b, const RationalPoint& c, int u, int v);

// The same with the second axis negated when vSign is −1, first on
// approximations (xy: the coordinates on u and vSign·v relative to one grid
// point, each within 2^-51 of its own magnitude), exactly when they cannot
// tell.
int orientProjected(const RationalPoint* const p[3], const double* const xy[3], int u, int v, int vSign);

}  // namespace exact
