// Checks of a closed surface by itself: the operand checks that come before
// a boolean, and the checks of a result in the precision it is stored in.
//
// Corners count as shared when their coordinates are equal, so parts of one
// surface that touch along an edge or in a corner (each closed, with vertices
// of its own) meet cleanly.
#pragma once

#include "exact/mesh/Mesh.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace exact {

enum class SurfaceFault {
    None,
    DuplicateTriangles,  // two triangles on the same three vertices
    Open,                // an edge with an odd number of triangles
    Misoriented,         // an edge run the same way by more of its triangles than the other
    InsideOut,           // every triangle faces inward: the enclosed volume is negative
    SelfIntersecting,    // two triangles meet other than where they share corners
    ZeroArea,            // a triangle whose corners lie on one line
};

struct SurfaceVerdict
{
    SurfaceFault fault = SurfaceFault::None;
    std::size_t count = 0;  // edges or triangles at fault, where counted
    bool touchesItself = false;  // sound, with parts that meet in corners or edges of their own
    bool crowdedEdges = false;   // sound, with edges of more than two triangles
    bool stopped = false;        // asked to stop before it was done: no verdict
    explicit operator bool() const { return fault == SurfaceFault::None; }
};

// Per edge, the triangles along it, counted by the way they run it.
struct EdgeFaults
{
    std::size_t open = 0;         // an odd number of triangles
    std::size_t misoriented = 0;  // more run one way than the other
    std::size_t crowded = 0;      // balanced, but more than two
    bool everyEdgePaired() const { return open == 0 && misoriented == 0 && crowded == 0; }
};

EdgeFaults countEdgeFaults(const ExactMesh& mesh);

// Duplicates, open edges, misoriented edges, the sign of the volume and
// self-intersection, in that order; the first fault found is the verdict.
// Triangles of zero area take no part in the intersection test. Once
// `stop` (when given) holds, the check ends early with `stopped` set.
SurfaceVerdict checkOperand(const ExactMesh& mesh, const std::atomic<bool>* stop = nullptr);

// A result: no triangle of zero area, and (for closed results) once every
// coordinate is narrowed to float, as the program stores it, no two
// triangles that meet other than in shared corners (one vertex, or two that
// the narrowing puts in one place), coincident ones included. Slivers that
// the narrowing flattens take no part. Where the narrowing makes triangles
// cross, their corners that are no floats yet take a neighbouring float (or
// a neighbour's) that keeps them apart; where none does, those corners take
// their floats, the shortest sides of the crossing triangles shrink when a
// float cannot tell their ends apart, and what that collapses or flattens
// goes (all set in `mesh`, so that the narrowing leaves it as it is). A
// fault remains when that fails, or when the doubles then cross.
//
// `freshVertices` (per vertex, when given) flags the vertices that are new;
// triangles on none of them, whose corners are floats, are taken to be
// apart already (the parts of checked operands), which keeps the check
// near what a boolean changed.
SurfaceVerdict checkStoredResult(ExactMesh& mesh, bool intersectionFree,
                                 const std::vector<std::uint8_t>* freshVertices = nullptr);

// How moveApart may move vertices: which ones, to which places (best
// first), in how many rounds, and whether a triangle that loses its area
// counts as a fault (or takes no part).
struct MovePlan
{
    std::function<bool(std::uint32_t vertex)> movable;
    std::function<std::vector<std::array<double, 3>>(std::uint32_t vertex)> places;
    int rounds = 4;
    bool flatIsFault = false;
    // Corners count as shared when they are one vertex, or else when their
    // coordinates are equal.
    bool sharedByIndex = true;
    // Where one vertex finds no place, all vertices of the crossing pairs
    // take their last places together and the rounds go on; else the move
    // fails there.
    bool lastTogether = false;
    // Per vertex, when given: only pairs with a triangle on a flagged vertex
    // are looked at (the others are known apart).
    const std::vector<std::uint8_t>* focus = nullptr;
};

// Where triangles (index triples into `points`, x y z per point) cross, moves the movable vertices of the crossing pairs,
// one after another, to the first of their places at which no triangle
// around them crosses another; round after round until none crosses. False
// when a vertex finds no such place or crossings remain. The vertices moved
// are appended to `moved`.
bool moveApart(std::vector<double>& points, const std::vector<std::uint32_t>& corners, const MovePlan& plan,
               std::vector<std::uint32_t>* moved = nullptr);

// Whether some pair of the triangles (index triples into `points`, x y z per
// point) meets other than in corners with equal coordinates. Triangles of
// zero area are left out. Runs on helper threads and stops at the first pair.
bool surfaceIntersectsItself(const std::vector<double>& points, const std::vector<std::uint32_t>& corners);

}  // namespace exact
