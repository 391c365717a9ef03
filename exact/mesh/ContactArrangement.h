// The two operands of a boolean, in one mesh, cut along every place where
// they meet, each decided exactly on the grid: crossings, corners and sides
// that touch the other surface, and triangles in one plane, whose overlaps
// are cut out in that plane. Nothing moves but the corners of triangles the
// cut meets, to their grid points. Every cut point becomes one vertex of all
// the triangles through it, of both operands (a corner of the other operand
// that it meets stands for it), at the nearest double to its exact place;
// its exact place stays known.
//
// What each piece is cut from, whether it lies on the other operand's
// surface (facing the same way or the opposite one), and whether the
// operands cross or only touch along an edge, are kept for the
// classification that follows.
#pragma once

#include "exact/GridArithmetic.h"
#include "exact/accel/BBox3d.h"
#include "exact/mesh/Mesh.h"

#include <array>
#include <cstdint>
#include <vector>

namespace exact {

class ContactArrangement
{
public:
    enum class Outcome {
        Cut,               // the mesh holds the cut surfaces
        ZeroAreaTriangle,  // an operand has a triangle without area on the grid that cannot be folded away
        Unsound,           // the operands meet in a way two sound surfaces cannot
    };
    enum class Facing : std::uint8_t { Apart, Same, Opposite };

    // `mesh`: the first operand's triangles (label bit 0 clear) and the
    // second's (bit 0 set), on vertices of their own. It receives the cut
    // surfaces; the labels stay with the pieces. Sets the process-wide grid.
    // Triangles that have no area on the grid (slivers that rounding
    // flattened) are folded into their neighbours first: one with two
    // corners in one place goes with the two made one, one with a corner on
    // its opposite side goes as that side's other triangle splits there.
    // With `gridBox`, the grid is laid as for vertices spanning that box (a
    // part of a larger pair of operands cut on the pair's grid).
    explicit ContactArrangement(ExactMesh& mesh, const BBox3d* gridBox = nullptr);
    ContactArrangement(const ContactArrangement&) = delete;
    ContactArrangement& operator=(const ContactArrangement&) = delete;

    Outcome run();

    // Per triangle of the cut mesh: the triangle it was cut from (its
    // number before the cut), and whether it lies on the other surface.
    std::uint32_t parentOf(std::uint32_t t) const { return m_parent[t]; }
    Facing facingOf(std::uint32_t t) const { return Facing(m_facing[t]); }

    // Along an edge of the cut mesh with two triangles of each operand, cut
    // from first0 and first1 (the first operand's) and second0 and second1:
    // whether the surfaces cross there, rather than touch.
    bool crossAlong(std::uint32_t first0, std::uint32_t first1, std::uint32_t second0, std::uint32_t second1) const;

    // Whether vertex v of the cut mesh is a cut point, not a corner of an
    // operand; the nearest double to its exact position (off the grid).
    bool isCutPoint(std::uint32_t v) const { return v >= m_originalVertexCount; }
    ExactVertex exactPosition(std::uint32_t v) const;
    // Vertex v of the cut mesh on the grid: a corner exactly where the cut
    // took it, a cut point exactly.
    RationalPoint gridPoint(std::uint32_t v) const;
    // Whether triangles cut from original triangles p and q (each flipped or
    // not) lie in one plane and face the same way.
    bool facingOnePlane(std::uint32_t p, bool flipP, std::uint32_t q, bool flipQ) const;
    // The axes a triangle cut from p is seen on in its own plane.
    Projection projectionOfParent(std::uint32_t p) const;
    // Whether corner v of the cut mesh left the position it came with for
    // its grid point (a float finer than the grid, on a triangle the cut
    // met), and that position.
    bool cornerMoved(std::uint32_t v) const { return v < m_originalVertexCount && m_cornerMoved[v] != 0; }
    const ExactVertex& inputPosition(std::uint32_t v) const { return m_inputPosition[v]; }

    std::size_t contactPairs() const { return m_contactPairs; }
    std::size_t cutTriangles() const { return m_cutTriangles; }

private:
    struct Found;
    struct Problem;

    const std::int64_t* gridOf(std::uint32_t v) const { return &m_grid[3 * std::size_t(v)]; }
    const std::int64_t* cornerOf(std::uint32_t t, int k) const;
    bool coplanar(std::uint32_t s, std::uint32_t t) const;
    bool flat(std::uint32_t t) const;
    bool foldFlatTriangles();
    int sideOfFar(std::uint32_t plane, std::uint32_t t, std::uint32_t neighbour) const;

    Outcome findContacts(std::vector<Found>& found);
    void numberPoints(std::vector<Found>& found);
    Outcome cutTriangles(const std::vector<Found>& found);
    void assemble(const std::vector<Problem>& problems, const std::vector<std::uint32_t>& problemOf);

    ExactMesh& m_mesh;
    double m_centre[3] = {0, 0, 0};
    double m_unit = 1.0;
    std::uint32_t m_originalVertexCount = 0;
    std::vector<std::int64_t> m_grid;         // per original vertex
    std::vector<ExactMesh::Tri> m_original;   // the triangles before the cut
    std::vector<RationalPoint> m_points;      // cut points and met corners, numbered
    std::vector<std::uint32_t> m_pointVertex; // per point: its vertex in the cut mesh
    std::vector<std::uint32_t> m_vertexOf;    // per original vertex: the vertex that stands for it
    std::vector<std::uint32_t> m_cutPointOf;  // per new vertex: its point
    std::vector<std::uint32_t> m_parent;
    std::vector<std::uint8_t> m_facing;
    std::vector<ExactVertex> m_inputPosition;  // per original vertex
    std::vector<std::uint8_t> m_cornerMoved;   // per original vertex
    std::size_t m_contactPairs = 0;
    std::size_t m_cutTriangles = 0;
};

}  // namespace exact
