// The last check of an intersection attempt: after rounding, the pieces of
// the cut triangles must meet their neighbours only along shared edges and
// corners. A failure makes the attempt fail; it never becomes a result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace exact {

struct CheckedTriangle
{
    std::uint32_t v[3];  // indices into the point list
};

// True when no triangle from `firstPiece` on meets another triangle of the
// list other than in their shared corners or along a shared edge (nor folds
// onto it there). Triangles before `firstPiece` are only checked against
// the pieces. `points` holds x, y, z per point. On failure `clash`, when
// given, receives the two triangles at fault (one twice when it is
// degenerate).
bool piecesAreClean(const std::vector<double>& points, const std::vector<CheckedTriangle>& triangles,
                    std::size_t firstPiece, std::pair<std::size_t, std::size_t>* clash = nullptr);

}  // namespace exact
