// One triangle cut along where the other surface meets it: its corners, the
// points on its sides and inside it, and the segments that must become
// edges, triangulated so that the pieces keep the triangle's orientation and
// tile it exactly (on the points' exact positions, not on roundings).
#pragma once

#include "exact/GridArithmetic.h"
#include "exact/mesh/TriangleContact.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace exact {

struct CutInput
{
    const std::int64_t* corners[3] = {nullptr, nullptr, nullptr};
    // Points 3, 4, …: each with its place (a side or the inside); the
    // corners are points 0, 1 and 2.
    std::vector<RationalPoint> points;
    std::vector<Place> places;
    // Pairs of point numbers; segments along a side cut nothing and may be given.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> segments;
};

// Writes the pieces as triples of point numbers, ordered as the triangle's
// corners are. False when the segments cross each other away from the
// points, or a point lies off its place: no sound cut exists then.
bool triangulateCut(const CutInput& input, std::vector<std::array<std::uint32_t, 3>>& pieces);

}  // namespace exact
