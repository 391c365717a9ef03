#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/OrvoEdgeRecord.h"

#include <QList>
#include <QOpenGLFunctions>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector4D>

#include <vector>

// Mesh of one support part. Copies share the arrays.
class OrvoSupportData : public OrvoDrawable, protected QOpenGLFunctions
{
public:
    using VertexList = QList<QVector3D>;
    using IndexList = QList<uint>;
    using ColorList = QList<QVector4D>;
    using EdgeTopology = std::vector<OrvoEdgeRecord>;

    OrvoSupportData();
    OrvoSupportData(const OrvoSupportData& other);
    ~OrvoSupportData() override;

    void accept(OrvoNodeVistor& nv) override;
    OrvoBoundingBox computeBound(const QMatrix4x4& matrix) const override;
    // Draws the triangles with "a_position", "a_normal" and "a_color".
    void draw(const OrvoRenderInfo& info) override;

    // Getters return the list held (empty when none); setters take the new
    // list before releasing the old, so setting the held list is safe.
    VertexList* vertices() const { return m_vertices.data(); }
    void setVertices(QSharedPointer<VertexList> vertices);
    VertexList* normals() const { return m_normals.data(); }
    void setNormals(QSharedPointer<VertexList> normals);
    IndexList* indices() const { return m_indices.data(); }
    void setIndices(QSharedPointer<IndexList> indices);
    ColorList* colors() const { return m_colors.data(); }
    void setColors(QSharedPointer<ColorList> colors);
    EdgeTopology* topology() const { return m_topology.data(); }
    void setTopology(QSharedPointer<EdgeTopology> topology);

private:
    QSharedPointer<VertexList> m_vertices;
    QSharedPointer<VertexList> m_normals;
    QSharedPointer<IndexList> m_indices;
    QSharedPointer<ColorList> m_colors;
    QSharedPointer<EdgeTopology> m_topology;
    bool m_glReady = false;
};

using spOrvoSupportData = QSharedPointer<OrvoSupportData>;
