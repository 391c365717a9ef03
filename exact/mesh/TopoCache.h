// The linked form of a mesh for editing: vertices, edges and triangles with
// links to their neighbours, created and deleted cheaply through item pools.
// commitToMesh() writes the linked form back into the mesh's arrays.
#pragma once

#include "exact/ItemPool.h"
#include "exact/mesh/Mesh.h"
#include "exact/mesh/TopoElements.h"

namespace exact {

class TopoCache
{
public:
    // Builds the linked form. Every triangle needs three distinct corners
    // that index the mesh's vertices; otherwise an ExactInternalError.
    explicit TopoCache(ExactMesh& mesh);
    TopoCache(const TopoCache&) = delete;
    TopoCache& operator=(const TopoCache&) = delete;
    virtual ~TopoCache();

    TopoVert* newVert() { return m_verts.create(); }
    TopoEdge* newEdge() { return m_edges.create(); }
    TopoTri* newTri() { return m_tris.create(); }
    void freeVert(TopoVert* v) { m_verts.release(v); }
    void freeEdge(TopoEdge* e) { m_edges.release(e); }
    void freeTri(TopoTri* t) { m_tris.release(t); }

    // Unlinks the triangle; its edges and vertices left without triangles go
    // with it.
    void deleteTriangle(TopoTri* tri);
    // Reverses the orientation: swaps corners 0 and 1, edges 0 and 1 and the
    // mesh triangle's first two indices.
    void flipTriangle(TopoTri* tri);
    // Writes the live triangles' corners into the mesh and drops the mesh
    // vertices and triangles without a live element, keeping relative order.
    void commitToMesh();

    ItemPool<TopoVert>& verts() { return m_verts; }
    ItemPool<TopoEdge>& edges() { return m_edges; }
    ItemPool<TopoTri>& tris() { return m_tris; }
    const ItemPool<TopoVert>& verts() const { return m_verts; }
    const ItemPool<TopoEdge>& edges() const { return m_edges; }
    const ItemPool<TopoTri>& tris() const { return m_tris; }
    ExactMesh& mesh() { return m_mesh; }

protected:
    ExactMesh& m_mesh;

private:
    void build();
    void unlinkEdge(TopoEdge* edge);

    ItemPool<TopoVert> m_verts;
    ItemPool<TopoEdge> m_edges;
    ItemPool<TopoTri> m_tris;
};

}  // namespace exact
