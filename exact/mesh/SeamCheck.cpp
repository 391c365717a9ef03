// Exact predicates of CGAL's filtered kernel on the rounded positions; the
// engine's only use of CGAL's triangle intersection tests.
#include "exact/mesh/SeamCheck.h"

#include "exact/ExactRandom.h"
#include "exact/accel/AABVH.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <algorithm>

namespace exact {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_3;

class PairCheck
{
public:
    PairCheck(const std::vector<double>& points, const std::vector<CheckedTriangle>& triangles)
        : m_points(points)
        , m_triangles(triangles)
    {
    }

    Point point(std::uint32_t i) const { return Point(m_points[3 * i], m_points[3 * i + 1], m_points[3 * i + 2]); }

    bool degenerate(std::size_t t) const
    {
        const CheckedTriangle& c = m_triangles[t];
        return CGAL::collinear(point(c.v[0]), point(c.v[1]), point(c.v[2]));
    }

    // True when the two triangles meet only where they share corners.
    bool clean(std::size_t s, std::size_t t) const
    {
        const CheckedTriangle& a = m_triangles[s];
        const CheckedTriangle& b = m_triangles[t];
        int sharedA[3], sharedB[3], shared = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (a.v[i] == b.v[j]) {
                    sharedA[shared] = i;
                    sharedB[shared] = j;
                    ++shared;
                }
        const Kernel::Triangle_3 ta(point(a.v[0]), point(a.v[1]), point(a.v[2]));
        const Kernel::Triangle_3 tb(point(b.v[0]), point(b.v[1]), point(b.v[2]));
        if (shared == 0)
            return !CGAL::do_intersect(ta, tb);
        if (shared == 1) {
            const int i = sharedA[0], j = sharedB[0];
            const Kernel::Segment_3 oppositeA(point(a.v[(i + 1) % 3]), point(a.v[(i + 2) % 3]));
            const Kernel::Segment_3 oppositeB(point(b.v[(j + 1) % 3]), point(b.v[(j + 2) % 3]));
            return !CGAL::do_intersect(oppositeA, tb) && !CGAL::do_intersect(oppositeB, ta);
        }
        if (shared == 2) {
            const int i = 3 - sharedA[0] - sharedA[1], j = 3 - sharedB[0] - sharedB[1];
            const Point p = point(a.v[sharedA[0]]), q = point(a.v[sharedA[1]]);
            const Point da = point(a.v[i]), db = point(b.v[j]);
            // Folded onto each other: coplanar, fourth corners on one side.
            return !(CGAL::orientation(p, q, da, db) == CGAL::COPLANAR
                     && CGAL::coplanar_orientation(p, q, da, db) == CGAL::POSITIVE);
        }
        return false;
    }

private:
    const std::vector<double>& m_points;
    const std::vector<CheckedTriangle>& m_triangles;
};

BBox3d boxOf(const PairCheck& check, const CheckedTriangle& t)
{
    BBox3d box;
    for (const std::uint32_t v : t.v) {
        const Point p = check.point(v);
        for (int k = 0; k < 3; ++k) {
            box.minp[k] = std::min(box.minp[k], p[k]);
            box.maxp[k] = std::max(box.maxp[k], p[k]);
        }
    }
    return box;
}

}  // namespace

bool piecesAreClean(const std::vector<double>& points, const std::vector<CheckedTriangle>& triangles,
                    std::size_t firstPiece, std::pair<std::size_t, std::size_t>* clash)
{
    if (firstPiece >= triangles.size())
        return true;
    const PairCheck check(points, triangles);
    std::vector<GeomBlob<std::uint32_t>> blobs;
    for (std::size_t t = firstPiece; t < triangles.size(); ++t) {
        if (check.degenerate(t)) {
            if (clash)
                *clash = {t, t};
            return false;
        }
        GeomBlob<std::uint32_t> blob;
        blob.box = boxOf(check, triangles[t]);
        for (int k = 0; k < 3; ++k)
            blob.point[k] = 0.5 * (blob.box.minp[k] + blob.box.maxp[k]);
        blob.id = std::uint32_t(t);
        blobs.push_back(blob);
    }
    // Its own generator: the check must not shift the engine's sequence.
    ExactRandom random(0x9ecc);
    const AABVH<std::uint32_t> tree(blobs, random);
    bool clean = true;
    for (std::size_t t = 0; t < triangles.size() && clean; ++t) {
        int degenerate = -1;  // decided on the first hit
        tree.query(boxOf(check, triangles[t]), [&](std::uint32_t piece) {
            // Each pair of pieces once; uncut triangles against every piece.
            if (!clean || (t >= firstPiece && piece <= t))
                return;
            if (degenerate < 0)
                degenerate = t < firstPiece && check.degenerate(t) ? 1 : 0;
            if (degenerate == 0)
                clean = check.clean(t, piece);
            if (!clean && clash)
                *clash = {t, piece};
        });
    }
    return clean;
}

}  // namespace exact
