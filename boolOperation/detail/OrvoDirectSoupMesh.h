// The kernel's mesh built straight from a triangle soup, with the one answer
// the model repair and the scan repair both need before they skip the
// kernel's soup repair and orientation: would those have given another mesh?
// They would when points are equal (the soup repair merges them), a face is
// refused (a triangle turned against its neighbours or repeated), a face lies
// back to back on another (the repair drops the pair's copy) or a vertex's
// faces form more than one fan (the orientation splits it).
#pragma once

#include "boolOperation/detail/OrvoCgalMesh.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class OrvoDirectSoupMesh
{
public:
    enum class EqualPoints { Refuse, Merge };
    enum class UnusedPoints { Refuse, Remove };

    // Adds each point as the mesh's next vertex. A point equal in value to one
    // added before (-0 equals +0) is refused, or, with Merge, its triangles
    // take the first such vertex, as the soup repair merges them. Only points
    // marked in `used` (every point when null) are compared.
    bool addPoints(OrvoCgalMesh& mesh, const std::vector<OrvoCgalPoint>& points, EqualPoints equal,
                   const std::vector<char>* used = nullptr);
    // Adds the triangle over the points' vertices; false when the mesh refuses it.
    bool addTriangle(OrvoCgalMesh& mesh, std::size_t a, std::size_t b, std::size_t c);
    // Whether what was added since the last call joins as the soup repair
    // would join it: no new face back to back on another, and one fan round
    // every vertex a new face touches. New points no face uses are refused,
    // or removed from the mesh, as the soup repair leaves them out.
    bool joinsClean(OrvoCgalMesh& mesh, UnusedPoints unused);

    // Whether no two of the points are equal in value, by the same test.
    static bool pointsDistinct(const std::vector<OrvoCgalPoint>& points);
    // Whether no two triangles have the same three corners, in any order.
    static bool trianglesDistinct(const std::vector<std::array<std::uint32_t, 3>>& triangles);

private:
    bool fanWhole(const OrvoCgalMesh& mesh, std::uint32_t vertex) const;

    std::vector<std::uint32_t> m_slots;     // vertex numbers by point value, at most half full
    std::size_t m_held = 0;
    std::vector<std::uint32_t> m_vertexOf;  // each point's vertex, after merging
    std::vector<std::uint32_t> m_corners;   // each vertex's corners, against which its fan is counted
    std::vector<std::uint32_t> m_touched;   // vertices met before the last check that new faces use
    std::uint32_t m_checkedVertices = 0;
    std::uint32_t m_checkedFaces = 0;
};
