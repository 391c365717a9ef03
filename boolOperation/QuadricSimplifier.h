#pragma once

#include "boolOperation/HollowIndexedMesh.h"

#include <cstdint>
#include <vector>

namespace hollowing {

// Edge collapse by plane quadrics that takes only the collapses costing no
// measurable error: vertices inside flat regions merge away, the surface the
// triangles' planes describe stays as it was. Works on the mesh it is given.
class QuadricSimplifier
{
public:
    explicit QuadricSimplifier(IndexedMesh& mesh);

    // Collapses until a pass deletes nothing, then compacts the mesh;
    // returns the number of passes run.
    int runLosslessPass();

    // Error bound of a collapse that counts as lossless.
    static constexpr double kLosslessError = 2.220446049250313e-16;
    static constexpr int kMaxPasses = 9999;

private:
    struct Ref
    {
        std::uint64_t triangle;
        std::uint64_t corner;
    };
    struct Triangle
    {
        std::uint64_t face;
        double err[4];
        std::uint8_t deleted;
        std::uint8_t dirty;
        float normal[3];
    };
    // Upper triangle of a symmetric 4 x 4 matrix: a00 a01 a02 a03 a11 a12 a13 a22 a23 a33.
    struct Quadric
    {
        double m[10];
    };
    struct Vertex
    {
        std::uint64_t index;
        std::uint64_t firstRef;
        std::uint64_t refCount;
        std::uint8_t border;
        Quadric q;
    };
    struct Point
    {
        double x, y, z;
    };

    void updateMesh(int pass);
    void initQuadricsAndNormals();
    void setEdgeErrors(Triangle& t);
    void rebuildReferences();
    void markBorderVertices();
    bool collapseFirstEdge(Triangle& t, std::size_t& deletedCount);
    double edgeError(std::int32_t i0, std::int32_t i1, Point& target) const;
    bool flips(const Point& p, std::int32_t a, std::int32_t b, std::vector<bool>& marks) const;
    void updateTriangles(std::int32_t i0, const Vertex& v, const std::vector<bool>& marks,
                         std::size_t& deletedCount);
    void compactMesh();

    Point position(std::int32_t v) const;
    IndexedMesh::Face& faceOf(const Triangle& t) { return m_mesh.faces[t.face]; }
    const IndexedMesh::Face& faceOf(const Triangle& t) const { return m_mesh.faces[t.face]; }

    IndexedMesh& m_mesh;
    std::vector<Ref> m_refs;
    std::vector<Triangle> m_triangles;
    std::vector<Vertex> m_vertices;
};

// Runs the lossless pass on the mesh in place; surviving faces and vertices
// keep their relative order. Returns the number of passes.
int simplifyMeshLossless(IndexedMesh& mesh);

}  // namespace hollowing
