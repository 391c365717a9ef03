// Does an edge cross a triangle, do three triangles share a point, and where.
//
// Queries hold grid coordinates (whole multiples of quantUnit). A double
// filter on the grid integers decides most queries; the exact tests on
// fixed-width integers decide the rest and count degenerate configurations.
//
// The counters belong to the calling thread: the search's helper threads
// count their own queries.
#pragma once

#include <cstdint>

namespace exact {

struct TriEdgeQuery
{
    double tri[3][3];   // corners t0, t1, t2 (x, y, z)
    double edge[2][3];  // ends e0, e1
};

struct TriTriTriQuery
{
    double tri[3][3][3];  // triangles A, B, C, three corners each
};

struct IsctPoint
{
    double x, y, z;
};

// Degenerate queries met in the current attempt; the search resets it.
extern thread_local int degenerateCount;
// Queries the filters left to the exact tests; never reset.
extern thread_local std::uint64_t exactTestCount;

// Rounding factors of the filters (a few ulps above 10, 20, 24 and 34 × 2^-52).
constexpr double kTriEdgeWeightFactor = 0x1.4000000000008p-49;
constexpr double kTriEdgeSegmentFactor = 0x1.4000000000010p-48;
constexpr double kTriEdgeTriangleFactor = 0x1.8000000000020p-48;
constexpr double kTriTriTriWeightFactor = 0x1.4000000000010p-48;
constexpr double kTriTriTriTriangleFactor = 0x1.1000000000020p-47;

// True when the edge misses the triangle, also when its line does not meet
// the plane in one point.
bool isTriEdgeIsctEmpty(const TriEdgeQuery& q);
// True when the three triangles share no point, also when their planes do
// not meet in one point.
bool isTriTriTriIsctEmpty(const TriTriTriQuery& q);

// +1 certainly empty, -1 certainly not empty, 0 unsure.
int filterTriEdgeIsct(const TriEdgeQuery& q);
int filterTriTriTriIsct(const TriTriTriQuery& q);

bool exactTriEdgeIsctEmpty(const TriEdgeQuery& q);
bool exactTriTriTriIsctEmpty(const TriTriTriQuery& q);

// Where the edge's line meets the triangle's plane. An ExactInternalError
// when they do not meet in one point.
IsctPoint triEdgeIsctPoint(const TriEdgeQuery& q);
// The common point of the three planes; an ExactInternalError when there is
// none or more than one.
IsctPoint triTriTriIsctPoint(const TriTriTriQuery& q);

}  // namespace exact
