#pragma once

#include "scene/OrvoEdgeRecord.h"
#include "scene/OrvoNodeVistor.h"
#include "supports/OrvoCancelFlag.h"
#include "supports/OrvoFacePoint.h"

#include <QList>
#include <QSet>
#include <QVector3D>

#include <cstdint>
#include <vector>

class OrvoModelInstance;

// Finds the lowest points of the model's downward regions and, along the
// creased, shallow downward edges that leave them, further points one spacing
// apart. Reads the mesh's half-edges and the world points of the same
// instance; never writes the mesh (its own visited marks live in a bitset).
class OrvoCollectHangLineVisitor : public OrvoNodeVistor
{
public:
    explicit OrvoCollectHangLineVisitor(QList<QVector3D> worldPoints);

    using OrvoNodeVistor::apply;
    void apply(OrvoModelInstance& instance) override;
    void apply(OrvoModelData& mesh) override;

    // The spacing of the edge points; the current support parameter unless set.
    void setSpacing(float spacing)
    {
        m_spacing = spacing;
        m_spacingSet = true;
    }

    OrvoFacePointList hangPoints() const { return m_hangPoints; }
    // Stops the walk soon after the flag is set; the points are then partial.
    void setCancelFlag(const OrvoCancelFlag& flag) { m_cancel = flag; }
    bool cancelled() const { return m_cancelled; }

private:
    struct Minimum
    {
        int vertex;
        int halfEdge;
    };

    bool validHalfEdge(int h) const { return h >= 0 && h < int(m_edges->size()); }
    bool validVertex(int v) const { return v >= 0 && v < int(m_worldPoints.size()); }
    // The face of h has three valid half-edges with valid, finite corners.
    bool validFace(int h) const;
    int next(int h) const { return (*m_edges)[std::size_t(h)].next; }
    int twin(int h) const { return (*m_edges)[std::size_t(h)].twin; }
    int target(int h) const { return (*m_edges)[std::size_t(h)].vertex; }
    const QVector3D& point(int h) const { return m_worldPoints[target(h)]; }

    // Counts a step of the walk; true once the cancel flag is seen set.
    bool stopped();
    bool descendToMinimum(int start, QSet<int>& region, float& level, Minimum& result);
    bool fanTest(int w, float level) const;
    void addEdgePoints(const Minimum& minimum, float spacing);
    // Interior points of the edge from the minimum to the far end of
    // half-edge n's face edge, if it is a shallow downward crease.
    bool addCreasePoints(int n, const QVector3D& from, float spacing);

    OrvoFacePointList m_hangPoints;
    QList<QVector3D> m_worldPoints;
    OrvoModelInstance* m_instance = nullptr;
    const std::vector<OrvoEdgeRecord>* m_edges = nullptr;
    std::vector<bool> m_visited;
    bool m_mirrored = false;
    float m_spacing = -1.0f;
    bool m_spacingSet = false;
    OrvoCancelFlag m_cancel;
    std::uint64_t m_steps = 0;
    bool m_cancelled = false;
};
