// The program's own repair of one mesh, pass by pass on the half-edge
// topology of a copy of its vertex and index lists: duplicated triangles and
// triangles that only lie on other triangles' edges go, open edges whose
// ends coincide within a small tolerance are stitched, and the remaining
// holes are traced as loops and closed. The source is only read; the result
// is a fresh model data with every list derived from its triangles.
// Synchronous and free of shared state, so the repair worker and the tests
// call it alike.
#pragma once

#include "scene/OrvoEdgeRecord.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

class OrvoModelData;

class OrvoRepairPasses
{
public:
    // Fractions 0..1 of the model's share of the run's progress.
    using Progress = std::function<void(float)>;
    using Triangle = std::array<int, 3>;

    enum class Result { Repaired, Refused, Stopped };

    // What a run did, pass by pass.
    struct Figures
    {
        int shells = 0;
        int badFaces = 0;
        std::array<int, 6> stitchedInSweep{};  // open-edge pairs stitched per sweep
        int loops = 0;
        int loopsByTable = 0;
        int loopsByKernel = 0;
        int loopsLeftOpen = 0;  // the kernel found no triangulation
        int trianglesAdded = 0;
    };

    // Loops up to this many edges are closed by the minimum-area table,
    // whose time grows with the cube of the length; longer ones by the
    // kernel's bounded search.
    static constexpr int kLongestTableLoop = 200;
    // Hole triangles with a side shorter than this are not added.
    static constexpr float kShortestHoleSide = 1e-5f;

    // `stop` is polled between the passes and between the hole loops.
    explicit OrvoRepairPasses(Progress progress = {}, const std::atomic<bool>* stop = nullptr);

    // Refused: coordinates that are not finite, indices beyond the vertices,
    // an index count not a multiple of three, or no triangle.
    Result run(const OrvoModelData& source);

    // After a repaired run: the mesh centred on the origin, its box centre
    // before centring (in the source's coordinates), and whether no edge is
    // open.
    QSharedPointer<OrvoModelData> mesh() const { return m_result; }
    QVector3D centreShift() const { return m_centreShift; }
    bool closed() const { return m_closed; }
    const Figures& figures() const { return m_figures; }

    // The triangles that close a hole loop given by its corners, as
    // positions in the loop, wound so that each rim edge runs from a corner
    // to the next: the minimum-area fill up to kLongestTableLoop corners,
    // the kernel's bounded search beyond (nothing when it finds none).
    static std::vector<Triangle> closeLoop(const std::vector<QVector3D>& corners);
    // The triangulation of a loop's corners (as positions in the loop) of
    // the smallest total area, in the order the table emits it; on equal
    // sums the split at the lower position wins.
    static std::vector<Triangle> minimumAreaFill(const std::vector<QVector3D>& loop);
    // Heron's formula over the three points.
    static float triangleArea(const QVector3D& a, const QVector3D& b, const QVector3D& c);

private:
    struct UnionNode
    {
        int size = 1;
        int parent = 0;
    };

    bool stopped() const { return m_stop && m_stop->load(); }
    void report(float fraction) const;
    bool load(const OrvoModelData& source);

    int next(int h) const { return m_records[std::size_t(h)].next; }
    int endVertex(int h) const { return m_records[std::size_t(h)].vertex; }
    int startVertex(int h) const { return endVertex(next(next(h))); }
    bool marked(int h) const { return m_records[std::size_t(h)].visited != 0; }
    void mark(int h) { m_records[std::size_t(h)].visited = 1; }
    void markTriangle(int h);
    void clearMarks();
    float distance(int a, int b) const;
    std::array<int, 3> triangleOf(int h) const;
    void addBadFace(int face);

    void collectShells();
    void collectDuplicateFaces();
    void collectNonManifoldFaces();
    void collectOpenEdges();
    bool stitchOpenEdges();
    void stitchSweep(float tolerance, int sweep);
    std::vector<QVector3D> startPointsOf(const std::vector<int>& list) const;
    // Each edge's end lies within the tolerance of the other's start.
    bool areOpenEdgePartners(int h1, int h2, float tolerance) const;
    void stitchPair(int h1, int h2);
    void uniteVertices(int a, int b);
    int representativeOf(int v) const;
    void applyVertexUnion();
    void deleteBadFaces();
    void traceHoleLoops();
    bool fillHoles();
    void fillLoop(const std::vector<int>& loop);
    void addHoleTriangle(int a, int b, int c);
    void finish(const OrvoModelData& source);

    Progress m_progress;
    const std::atomic<bool>* m_stop = nullptr;

    QList<QVector3D> m_vertices;
    QList<unsigned int> m_indices;
    std::vector<OrvoEdgeRecord> m_records;
    // The working copy of the repeated-edge map: a directed edge's first
    // half-edge to the later ones along it, in the map's order.
    std::map<unsigned int, std::vector<int>> m_repeated;
    std::vector<std::vector<int>> m_shells;
    std::vector<std::vector<int>> m_openEdges;
    std::vector<std::vector<int>> m_loops;
    std::vector<unsigned int> m_badFaces;
    std::vector<char> m_isBad;
    std::map<int, UnionNode> m_union;

    QSharedPointer<OrvoModelData> m_result;
    QVector3D m_centreShift;
    bool m_closed = false;
    Figures m_figures;
};
