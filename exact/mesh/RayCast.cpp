// Exact orientation signs from CGAL's filtered kernel; the only predicates
// of the classification.
#include "exact/mesh/RayCast.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace exact {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;

constexpr int kDirectionDraws = 64;

enum class Crossing { None, Enters, Leaves, Ambiguous, Start };

Point toPoint(const ExactVertex& v) { return Point(v.x, v.y, v.z); }

// How the segment p-q crosses the triangle abc (outward along its normal,
// b - a × c - a): p on its plane and inside it is Start; a touch of an edge,
// a corner or the plane at q is Ambiguous.
Crossing crossing(const Point& p, const Point& q, const Point& a, const Point& b, const Point& c)
{
    const CGAL::Orientation op = CGAL::orientation(a, b, c, p);
    const CGAL::Orientation oq = CGAL::orientation(a, b, c, q);
    if (op == CGAL::COPLANAR) {
        if (CGAL::coplanar_orientation(a, b, p) != CGAL::NEGATIVE
            && CGAL::coplanar_orientation(b, c, p) != CGAL::NEGATIVE
            && CGAL::coplanar_orientation(c, a, p) != CGAL::NEGATIVE
            && !CGAL::collinear(a, b, c))
            return Crossing::Start;
        return oq == CGAL::COPLANAR ? Crossing::Ambiguous : Crossing::None;
    }
    if (oq == CGAL::COPLANAR)
        return Crossing::Ambiguous;
    if (op == oq)
        return Crossing::None;
    const CGAL::Orientation s1 = CGAL::orientation(p, q, a, b);
    const CGAL::Orientation s2 = CGAL::orientation(p, q, b, c);
    const CGAL::Orientation s3 = CGAL::orientation(p, q, c, a);
    const bool anyPositive = s1 == CGAL::POSITIVE || s2 == CGAL::POSITIVE || s3 == CGAL::POSITIVE;
    const bool anyNegative = s1 == CGAL::NEGATIVE || s2 == CGAL::NEGATIVE || s3 == CGAL::NEGATIVE;
    if (anyPositive && anyNegative)
        return Crossing::None;
    if (s1 == CGAL::COPLANAR || s2 == CGAL::COPLANAR || s3 == CGAL::COPLANAR)
        return Crossing::Ambiguous;
    // CGAL's orientation is positive on the side the normal points to.
    return op == CGAL::POSITIVE ? Crossing::Enters : Crossing::Leaves;
}

bool boxesMiss(const Point& p, const Point& q, const Point& a, const Point& b, const Point& c)
{
    for (int k = 0; k < 3; ++k) {
        const double lo = std::min(p[k], q[k]), hi = std::max(p[k], q[k]);
        if (std::max({a[k], b[k], c[k]}) < lo || std::min({a[k], b[k], c[k]}) > hi)
            return true;
    }
    return false;
}

}  // namespace

namespace {

// The winding of the mesh's triangles of `operand` (or, with `leftOut`,
// of all those not left out) along start-end; false where the ray touches an edge or a
// corner. `onSurface` is set where the start lies on a triangle.
bool windAlong(const ExactMesh& mesh, std::uint8_t operand, const std::vector<std::uint8_t>* leftOut,
               const Point& start, const Point& end, int& winding, bool& onSurface)
{
    for (std::size_t i = 0; i < mesh.triangleArray.size(); ++i) {
        const auto& t = mesh.triangleArray[i];
        if (leftOut ? (*leftOut)[i] != 0 : (t.data.boolLabel & 1) != operand)
            continue;
        const Point a = toPoint(mesh.vertexArray[t.a]);
        const Point b = toPoint(mesh.vertexArray[t.b]);
        const Point c = toPoint(mesh.vertexArray[t.c]);
        if (boxesMiss(start, end, a, b, c))
            continue;
        const Crossing x = crossing(start, end, a, b, c);
        if (x == Crossing::Start) {
            onSurface = true;
            return true;
        }
        if (x == Crossing::Ambiguous)
            return false;
        winding += x == Crossing::Leaves ? 1 : (x == Crossing::Enters ? -1 : 0);
    }
    return true;
}

double largestMagnitude(const ExactMesh& mesh, double reach)
{
    for (const ExactVertex& v : mesh.vertexArray)
        reach = std::max({reach, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    return reach;
}

}  // namespace

RaySide castRay(const ExactMesh& mesh, const double* p, std::uint8_t operand, ExactRandom& random,
                const RayRest& rest)
{
    double reach = largestMagnitude(mesh, 1.0);
    if (rest.mesh)
        reach = largestMagnitude(*rest.mesh, reach);
    for (int k = 0; k < 3; ++k)
        reach = std::max(reach, std::fabs(p[k]));
    reach *= 8.0;
    const Point start(p[0], p[1], p[2]);
    for (int draw = 0; draw < kDirectionDraws; ++draw) {
        double r[3];
        for (int k = 2; k >= 0; --k)
            r[k] = 2.0 * random.unit() - 1.0;
        const double length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        if (!(length > 0.25))
            continue;
        const Point end(p[0] + reach * r[0] / length, p[1] + reach * r[1] / length, p[2] + reach * r[2] / length);
        int winding = 0;
        bool onSurface = false;
        const bool clear = windAlong(mesh, operand, nullptr, start, end, winding, onSurface)
                           && (onSurface || !rest.mesh
                               || windAlong(*rest.mesh, operand, rest.leftOut, start, end, winding, onSurface));
        if (onSurface)
            return RaySide::OnSurface;
        if (clear)
            return winding > 0 ? RaySide::Inside : RaySide::Outside;
    }
    return RaySide::OnSurface;
}

}  // namespace exact
