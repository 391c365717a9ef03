// Exact predicates of CGAL's filtered kernel on the given doubles.
#include "exact/mesh/TrianglePairCheck.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

namespace exact {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;

Point pointOf(const double* p) { return Point(p[0], p[1], p[2]); }

// Both points off the triangle's plane, on the same side of it.
bool strictlyOneSide(const Kernel::Triangle_3& t, const Point& p, const Point& q)
{
    const CGAL::Orientation first = CGAL::orientation(t[0], t[1], t[2], p);
    return first != CGAL::COPLANAR && CGAL::orientation(t[0], t[1], t[2], q) == first;
}

}  // namespace

bool collinearPoints(const double* p, const double* q, const double* r)
{
    return CGAL::collinear(pointOf(p), pointOf(q), pointOf(r));
}

bool trianglesMeetCleanly(const double* const a[3], const double* const b[3], const int* sharedA, const int* sharedB,
                          int shared)
{
    const Kernel::Triangle_3 ta(pointOf(a[0]), pointOf(a[1]), pointOf(a[2]));
    const Kernel::Triangle_3 tb(pointOf(b[0]), pointOf(b[1]), pointOf(b[2]));
    if (shared == 0)
        return !CGAL::do_intersect(ta, tb);
    if (shared == 1) {
        const int i = sharedA[0], j = sharedB[0];
        // Most neighbours around a corner leave the other's plane at once:
        // a triangle whose two other corners lie strictly on one side of
        // the other's plane meets that plane, and so the other, in the
        // shared corner alone.
        if (strictlyOneSide(ta, pointOf(b[(j + 1) % 3]), pointOf(b[(j + 2) % 3]))
            || strictlyOneSide(tb, pointOf(a[(i + 1) % 3]), pointOf(a[(i + 2) % 3])))
            return true;
        const Kernel::Segment_3 oppositeA(pointOf(a[(i + 1) % 3]), pointOf(a[(i + 2) % 3]));
        const Kernel::Segment_3 oppositeB(pointOf(b[(j + 1) % 3]), pointOf(b[(j + 2) % 3]));
        return !CGAL::do_intersect(oppositeA, tb) && !CGAL::do_intersect(oppositeB, ta);
    }
    if (shared == 2) {
        const int i = 3 - sharedA[0] - sharedA[1], j = 3 - sharedB[0] - sharedB[1];
        const Point p = pointOf(a[sharedA[0]]), q = pointOf(a[sharedA[1]]);
        const Point da = pointOf(a[i]), db = pointOf(b[j]);
        // Folded onto each other: coplanar, fourth corners on one side.
        return !(CGAL::orientation(p, q, da, db) == CGAL::COPLANAR
                 && CGAL::coplanar_orientation(p, q, da, db) == CGAL::POSITIVE);
    }
    return false;
}

}  // namespace exact
