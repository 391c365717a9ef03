// Constrained triangulation of one projected cut triangle: the points keep
// their input numbers, no point is added, and every segment is an edge of
// the result (split only at input points that lie on it).
#pragma once

#include <cstdint>
#include <vector>

namespace exact {

struct PslgInput
{
    std::vector<double> points;               // x, y per point
    std::vector<std::uint32_t> segments;      // two point numbers per segment
    std::vector<std::uint8_t> segmentMarkers; // 1 for the border, 0 inside
};

// Writes counter-clockwise index triples into triangles. Returns false when
// the points and segments admit no such triangulation (two points at one
// position, segments that cross away from input points, all points on one
// line): after rounding that is a failed attempt, not a broken invariant.
// Faces outside the border segments are left out, so a border that rounding
// made concave keeps its dent.
bool triangulatePslg(const PslgInput& input, std::vector<std::uint32_t>& triangles);

}  // namespace exact
