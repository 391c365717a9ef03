// Where two triangles of different surfaces meet, decided exactly on grid
// points: every point they share that the cuts need (corners on the other
// triangle, sides through it, sides crossing sides in a common plane), each
// with its place in either triangle, and the segments between those points
// along which either triangle must be cut. Touching counts: a corner on the
// other triangle, a side along it, and triangles in one plane are contacts
// like crossings are, and none of them is moved away.
#pragma once

#include "exact/GridArithmetic.h"

#include <cstdint>

namespace exact {

// A place in a triangle: corner k, the open side k (the one opposite
// corner k), the open inside, or outside.
enum class Place : std::uint8_t { Corner0, Corner1, Corner2, Side0, Side1, Side2, Inside, Outside };

inline Place cornerPlace(int k) { return Place(k); }
inline Place sidePlace(int k) { return Place(3 + k); }
inline bool isCorner(Place p) { return p <= Place::Corner2; }
inline bool isSide(Place p) { return p >= Place::Side0 && p <= Place::Side2; }
inline int indexOf(Place p) { return isCorner(p) ? int(p) : int(p) - 3; }
// On side k or at one of its two corners.
bool onSideClosure(Place p, int side);
// Both on the closure of one side, so that the segment between lies along it.
bool alongOneSide(Place p, Place q);

struct ContactPoint
{
    RationalPoint at;
    Place inFirst = Place::Outside;
    Place inSecond = Place::Outside;
};

struct ContactSegment
{
    std::uint8_t ends[2] = {0, 0};
    // The segment runs inside the triangle (not along one of its sides), so
    // the triangle is cut along it.
    bool cutsFirst = false;
    bool cutsSecond = false;
};

struct TriangleContact
{
    static constexpr int kMaxPoints = 12;
    static constexpr int kMaxSegments = 6;
    ContactPoint points[kMaxPoints];
    ContactSegment segments[kMaxSegments];
    int pointCount = 0;
    int segmentCount = 0;
    bool coplanar = false;
    bool sameFacing = false;  // coplanar, with normals that point the same way
};

enum class ContactKind {
    None,        // the triangles share no point
    Found,       // `contact` holds what they share
    Unexpected,  // a configuration two sound surfaces cannot produce
};

// Triangles given by their corners' grid coordinates; neither may have zero
// area.
ContactKind findContact(const std::int64_t* const first[3], const std::int64_t* const second[3],
                        TriangleContact& contact);

}  // namespace exact
