// Exact predicates on the rounded positions.
#include "exact/mesh/SeamCheck.h"

#include "exact/ExactRandom.h"
#include "exact/accel/AABVH.h"
#include "exact/mesh/TrianglePairCheck.h"

#include <algorithm>

namespace exact {

namespace {

// Decides whether the pieces, the triangles from a given index on, touch the rest of the list only
// where corners are shared. Degenerate pieces are refused first, then the boxes of the others go
// into a tree. Each triangle's box is looked up there, and only pairs whose boxes meet reach the
// exact test, until one clashes. The helper class holds references to the caller's points and
// triangles, so both must outlive it.
class PairCheck
{
public:
    PairCheck(const std::vector<double>& points, const std::vector<CheckedTriangle>& triangles)
        : m_points(points)
        , m_triangles(triangles)
    {
    }

    // Widened before multiplying, so a large index cannot wrap in 32 bits. The index is not
    // range-checked.
    const double* at(std::uint32_t i) const { return &m_points[3 * std::size_t(i)]; }

    bool degenerate(std::size_t t) const
    {
        const CheckedTriangle& c = m_triangles[t];
        return collinearPoints(at(c.v[0]), at(c.v[1]), at(c.v[2]));
    }

    // True when the two triangles meet only where they share corners.
    bool clean(std::size_t s, std::size_t t) const
    {
        const CheckedTriangle& a = m_triangles[s];
        const CheckedTriangle& b = m_triangles[t];
        // Corners match by index, not position. For (4, 7, 9) and (7, 4, 12), sharedA is 0, 1 and
        // sharedB is 1, 0. Three slots suffice because triangles with a repeated corner are
        // degenerate and do not get here.
        int sharedA[3], sharedB[3], shared = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (a.v[i] == b.v[j]) {
                    sharedA[shared] = i;
                    sharedB[shared] = j;
                    ++shared;
                }
        const double* pa[3] = {at(a.v[0]), at(a.v[1]), at(a.v[2])};
        const double* pb[3] = {at(b.v[0]), at(b.v[1]), at(b.v[2])};
        return trianglesMeetCleanly(pa, pb, sharedA, sharedB, shared);
    }

private:
    const std::vector<double>& m_points;
    const std::vector<CheckedTriangle>& m_triangles;
};

BBox3d boxOf(const PairCheck& check, const CheckedTriangle& t)
{
    BBox3d box;
    for (const std::uint32_t v : t.v)
        box.expand(check.at(v));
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
        // The id is the index in the full list, not counted from firstPiece, so the query can
        // compare it with t.
        blob.id = std::uint32_t(t);
        blobs.push_back(blob);
    }
    // Its own generator: the check must not shift the engine's sequence.
    ExactRandom random(0x9ecc);
    const AABVH<std::uint32_t> tree(blobs, random);
    bool clean = true;
    for (std::size_t t = 0; t < triangles.size() && clean; ++t) {
        // Kept across the hits of one query, so an uncut triangle near no piece never costs an
        // exact test.
        int degenerate = -1;  // decided on the first hit
        tree.query(boxOf(check, triangles[t]), [&](std::uint32_t piece) {
            // Each pair of pieces once; uncut triangles against every piece.
            if (!clean || (t >= firstPiece && piece <= t))
                return;
            // Pieces passed this test before the tree was built, so only uncut triangles need it.
            // A degenerate one has its pairs skipped.
            if (degenerate < 0)
                degenerate = t < firstPiece && check.degenerate(t) ? 1 : 0;
            if (degenerate == 0)
                clean = check.clean(t, piece);
            // Later hits of the same query return early once clean is false, so the first clash
            // found is the one reported.
            if (!clean && clash)
                *clash = {t, piece};
        });
    }
    return clean;
}

}  // namespace exact
