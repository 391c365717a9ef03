#pragma once

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A bounding-volume hierarchy over the triangles of one mesh, for the ray
// queries of picking: the first triangle a segment meets, optionally the first
// one a filter keeps. Built once from a mesh's shared vertex and index lists,
// which it keeps alive, and never changed afterwards, so any thread may query
// it. Nodes are float boxes; the top levels split along a Morton curve of the
// triangles' centres, the rest by a binned surface-area heuristic; leaves
// hold up to four triangles.
class OrvoMeshRayTree
{
public:
    using VertexList = QList<QVector3D>;
    using IndexList = QList<unsigned int>;
    // Keeps a candidate hit: triangle number and segment parameter t.
    using HitFilter = std::function<bool(int triangle, float t)>;

    struct Hit
    {
        int triangle = -1;
        float t = 0.0f;  // along origin + t * direction
    };

    // Builds over the lists; triangles with an index outside the vertices or
    // with a non-finite corner are left out. threads <= 0 means as many as the
    // process may use. Null lists give an empty tree. The stamp is the
    // geometry version of the mesh the lists come from.
    static std::shared_ptr<const OrvoMeshRayTree> build(QSharedPointer<const VertexList> vertices,
                                                       QSharedPointer<const IndexList> indices, int threads = 0,
                                                       std::uint64_t stamp = 0);

    // The first triangle (either side) met by origin + t * direction with t
    // in [0, tMax] that the filter keeps (all when it is empty).
    bool firstHit(const QVector3D& origin, const QVector3D& direction, float tMax, Hit& hit,
                  const HitFilter& keep = HitFilter()) const;

    // The same answer from a test of every triangle: the reference for the tree.
    bool firstHitByScan(const QVector3D& origin, const QVector3D& direction, float tMax, Hit& hit,
                        const HitFilter& keep = HitFilter()) const;

    int triangleCount() const { return int(m_triangles.size()); }
    int nodeCount() const { return int(m_nodeCount); }
    // Bytes of the tree itself, beside the lists it shares with the mesh.
    std::size_t byteSize() const;
    int buildThreads() const { return m_buildThreads; }

    const VertexList* vertices() const { return m_vertices.data(); }
    const IndexList* indices() const { return m_indices.data(); }

    // The geometry version of the mesh the lists were taken from.
    std::uint64_t stamp() const { return m_stamp; }

    struct Node
    {
        float lo[3];
        float hi[3];
        // Inner node: index of the first of its two adjacent children;
        // leaf: first entry in the triangle order.
        std::uint32_t first;
        std::uint32_t count;  // triangles of a leaf, 0 for an inner node
    };

private:
    OrvoMeshRayTree() = default;
    bool hitTriangle(std::uint32_t triangle, const QVector3D& origin, const QVector3D& direction, float& t) const;

    QSharedPointer<const VertexList> m_vertices;
    QSharedPointer<const IndexList> m_indices;
    // 2n - 1 slots, of which a subtree's unused ones are never touched.
    std::unique_ptr<Node[]> m_nodes;
    std::size_t m_nodeSlots = 0;
    std::size_t m_nodeCount = 0;
    std::vector<std::uint32_t> m_triangles;  // triangle numbers in leaf order
    std::uint64_t m_stamp = 0;
    int m_buildThreads = 1;

    friend class OrvoMeshRayTreeBuilder;
};
