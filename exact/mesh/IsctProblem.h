// Finds every place where the surface of a mesh cuts itself (edges piercing
// triangles, three triangles meeting in a point) on a grid copy of its
// vertex positions, and cuts the triangles along them.
//
// A degenerate configuration, or a cut that cannot be triangulated without
// new points, fails the attempt: the vertices of the failed configurations
// (only the second operand's of one across the operands; every vertex after
// a failure that names none) then move by a few whole grid units and the
// search starts again, up to an attempt limit; a retry tests anew only the
// pairs that a moved vertex belongs to. When resolving intersections,
// triangles whose label bit 0 is set (the second operand) also move outward
// along their normals on the first retries, so flush contacts resolve as
// overlaps. Moving the operands changes a boolean's answer: the booleans
// cut exactly (ContactArrangement) and come this way only for operands that
// cut cannot take. Cut points take the
// nearest grid point, or a free one nearby where another point holds it,
// and pieces that fold over (an edge at a cut point traversed twice the
// same way, away from a cut line) fail the attempt.
#pragma once

#include "exact/IsctPredicates.h"
#include "exact/ItemPool.h"
#include "exact/accel/AABVH.h"
#include "exact/mesh/IsctElements.h"
#include "exact/mesh/TopoCache.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace exact {

class IsctProblem : public TopoCache
{
public:
    static constexpr int kAttemptLimit = 300;
    // Largest random offset per coordinate and retry, in grid units.
    static constexpr int kOffsetUnits = 16;
    // Retries that each move the second operand outward by 2 kOffsetUnits.
    static constexpr int kOutwardRetries = 1;
    // After that push, the largest part of an offset along the vertex normal.
    static constexpr int kNormalUnits = 2;
    // How far, in grid units per axis, a crowded cut point looks for a free grid point.
    static constexpr int kSnapReach = 2;

    // Builds the cache and sets the process-wide grid from the mesh's
    // extent about the centre of its box.
    explicit IsctProblem(ExactMesh& mesh, int attemptLimit = kAttemptLimit);
    ~IsctProblem() override;

    // Runs attempts until one succeeds; after the last failure writes the
    // exhaustion report and throws std::runtime_error.
    void findIntersectionsWithRetries();
    // One attempt: search, consolidate, retriangulate, and check that the
    // rounded pieces meet their neighbours only where they share corners.
    // False on failure.
    bool tryFindIntersections();
    void resetAttempt();

    // Turns the pieces into mesh triangles and cut points into mesh
    // vertices, then commits. When anything was cut or moved, every old
    // vertex takes its grid position, so the mesh is the surface the search
    // resolved.
    void splitAllIntersectionsAndCommit();

    // One vertex's edges in the resolution's table: (higher index, edge).
    using EdgeTableList = ShortVector<std::pair<std::uint32_t, TopoEdge*>, 8, pooltag::EdgeTableEntries>;

    // Sets the process-wide grid from the mesh's extent about the centre of
    // its box, and writes that centre: grid coordinates are taken relative
    // to it.
    static void layGridAboutCentre(const ExactMesh& mesh, double* centre);
    // The same for a mesh whose vertices span `box` (`any`: it has some).
    static void layGridAboutCentre(const BBox3d& box, bool any, double* centre);

    int attempts() const { return m_attempts; }
    std::size_t problemCount() const { return m_problems.size(); }

private:
    const double* quantPoint(const TopoVert* v) const { return static_cast<const double*>(v->payload); }
    void setGridAboutCentre();
    void perturb();
    void unitNormalAt(const TopoVert* vertex, double* n) const;
    static void limitAlong(const double* n, double* offset);
    void moveWithoutFolding(const TopoVert* vertex, double* position);
    bool foldsAround(const TopoVert* vertex, const double* before) const;
    void markSuspect(const TopoVert* v);
    // Marks the vertices; of a configuration across the operands (`mixed`)
    // only the second operand's.
    void markSuspects(const TopoVert* const* vertices, std::size_t count, bool mixed);
    // 0 for the first operand's triangles, 1 for the second's.
    int operandOf(const TopoTri* t) const { return m_mesh.triangleArray[t->meshIndex].data.boolLabel & 1; }
    // The operand of a vertex's triangles (the operands share no vertex).
    int vertexOperand(const TopoVert* v) const { return v->triangleList.empty() ? 0 : operandOf(v->triangleList[0]); }
    void pushSecondOperandOutward();

    BBox3d edgeBox(const TopoEdge* e) const;
    void prepareEdgeTree();
    GeomBlob<TopoEdge*> blobOf(TopoEdge* e) const;
    bool findEdgeTriangleCuts();
    const std::vector<TopoTri*>& trianglesInTreeOrder();
    bool searchEverywhere();
    bool searchAroundMoves(const std::vector<std::pair<TopoEdge*, TopoTri*>>& earlier);
    // wanted(t, nullptr): whether triangle t is searched at all;
    // wanted(t, e): whether the pair is tested.
    template <class Wanted>
    bool searchTriangles(const std::vector<TopoTri*>& order, Wanted&& wanted);
    template <class Wanted>
    void collectCuttingEdges(TopoTri* t, Wanted& wanted, std::vector<std::pair<TopoEdge*, TopoTri*>>& out) const;
    BBox3d triangleBox(const TopoTri* t) const;
    TriEdgeQuery queryOf(const TopoEdge* edge, const TopoTri* tri) const;
    bool edgeTriangleStep(TopoEdge* edge, TopoTri* tri);
    bool findTripleCuts();
    void consolidate(TriangleProblem* problem);
    bool retriangulate(TriangleProblem* problem);
    void snapCutPoints();
    bool piecesAreClean();
    bool meshIsOriented();
    bool piecesKeepOrientation();
    void markProblemSuspect(const TriangleProblem* problem);

    TriangleProblem* problemOf(TopoTri* tri);
    IsctVertType* newCutPoint(TriangleProblem* problem, GluePointMarker* glue, const double* position,
                              std::uint8_t boundary);
    void addCutEdge(TriangleProblem* problem, IsctVertType* v, TopoTri* other);
    void addTriplePoint(TriangleProblem* problem, GluePointMarker* glue, TopoTri* t0, TopoTri* t1);

    void split(GenericEdgeType* edge, std::vector<GenericEdgeType*>& out);
    SplitEdgeType* newSplitEdge(GenericVertType* a, GenericVertType* b, std::uint8_t boundary);
    void release(GenericEdgeType* edge);
    void makePieceTriangles(TriangleProblem* problem, std::vector<EdgeTableList>& table);
    void dumpUnfinishedEdge(const IsctEdgeType* edge, const TriangleProblem* problem) const;

    int m_attemptLimit;
    // The grid is laid about this point; the mesh keeps its own frame.
    double m_centre[3] = {0, 0, 0};
    int m_attempts = 0;
    bool m_moved = false;
    bool m_pushed = false;
    std::uint32_t m_originalVertexCount = 0;
    std::vector<double> m_quant;
    std::vector<std::uint8_t> m_suspect;  // per vertex: in a degenerate configuration
    bool m_degenerate = false;
    int m_oriented = -1;  // unknown until a cut needs it

    // Built on the first attempt over every edge, refitted on the later ones.
    std::unique_ptr<AABVH<TopoEdge*>> m_edgeTree;
    // Grid positions of the last complete edge search (empty when there was
    // none) and its cut or degenerate pairs.
    std::vector<double> m_searched;
    std::vector<std::pair<TopoEdge*, TopoTri*>> m_hits;
    std::vector<TopoTri*> m_treeOrder;

    ItemPool<GluePointMarker> m_glues;
    ItemPool<TriangleProblem> m_problems;
    ItemPool<IsctVertType> m_isctVerts;
    ItemPool<OrigVertType> m_origVerts;
    ItemPool<IsctEdgeType> m_isctEdges;
    ItemPool<OrigEdgeType> m_origEdges;
    ItemPool<SplitEdgeType> m_splitEdges;
    ItemPool<GenericTriType> m_pieces;
};

}  // namespace exact
