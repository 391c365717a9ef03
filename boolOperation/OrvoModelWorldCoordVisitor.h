#pragma once

#include "scene/OrvoModelData.h"
#include "scene/OrvoNodeVistor.h"

#include <QMatrix4x4>
#include <QSharedPointer>

// Collects a model instance's mesh in world coordinates: every vertex mapped
// through the instance's local-to-world matrix, normals turned by its normal
// matrix (unit length), and the winding of each triangle reversed where an
// odd number of axes is mirrored, so that the copy faces outward.
class OrvoModelWorldCoordVisitor : public OrvoNodeVistor
{
public:
    // The mesh operations read only positions and triangles: copying a
    // scene model's per-corner normals and edge records as well would cost
    // them more than the mapping itself.
    enum Contents { Everything, PositionsOnly };

    explicit OrvoModelWorldCoordVisitor(Contents contents = Everything);
    ~OrvoModelWorldCoordVisitor() override;

    using OrvoNodeVistor::apply;
    void apply(OrvoModelData& node) override;
    void apply(OrvoModelInstance& node) override;

    QSharedPointer<OrvoModelData::VertexList> vertices() const { return m_vertices; }
    QSharedPointer<OrvoModelData::IndexList> indices() const { return m_indices; }
    QSharedPointer<OrvoModelData::NormalList> normals() const { return m_normals; }
    QSharedPointer<OrvoModelData::FaceArray> faceArray() const { return m_faceArray; }
    QSharedPointer<OrvoModelData::EdgeTopology> edgeTopology() const { return m_edgeTopology; }
    const QMatrix4x4& matrix() const { return m_matrix; }
    int mirrorFlags() const { return m_mirrorFlags; }

private:
    QSharedPointer<OrvoModelData::VertexList> m_vertices;
    QSharedPointer<OrvoModelData::IndexList> m_indices;
    QSharedPointer<OrvoModelData::NormalList> m_normals;
    QSharedPointer<OrvoModelData::FaceArray> m_faceArray;
    QSharedPointer<OrvoModelData::EdgeTopology> m_edgeTopology;
    QMatrix4x4 m_matrix;
    int m_mirrorFlags = 0;
    Contents m_contents = Everything;
};
