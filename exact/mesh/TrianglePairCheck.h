// Whether two triangles of one surface meet only where they share corners,
// with exact predicates on their double coordinates.
#pragma once

namespace exact {

// Corners a[sharedA[k]] and b[sharedB[k]], k < shared, are the same point.
// True when the triangles meet in nothing but those corners and the edge
// between two of them, and do not fold onto each other across that edge.
// Three shared corners never meet cleanly. Neither triangle may be degenerate.
bool trianglesMeetCleanly(const double* const a[3], const double* const b[3], const int* sharedA, const int* sharedB,
                          int shared);

// Whether the three points lie on one line (also when two coincide).
bool collinearPoints(const double* p, const double* q, const double* r);

}  // namespace exact
