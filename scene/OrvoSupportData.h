#pragma once

#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoDrawable.h"
#include "scene/OrvoEdgeRecord.h"

#include <QList>
#include <QOpenGLFunctions>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>
#include <QVector4D>

#include <memory>
#include <vector>

class PrimitiveFunctor;
class PrimitiveIndexFunctor;

namespace detail {
class OrvoMeshBuffers;
}

// Mesh of one support part: unique vertices, three indices per triangle and
// one normal and colour per triangle corner. Copies share the arrays and the
// GPU buffers. The buffers are made by the first draw and never refilled, so a
// part whose shape changes gets a new mesh.
class OrvoSupportData : public OrvoDrawable, protected QOpenGLFunctions
{
public:
    using VertexList = QList<QVector3D>;
    using NormalList = QList<QVector3D>;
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

    // Getters return the list held (null when none); setters take the new
    // list before releasing the old, so setting the held list is safe.
    VertexList* vertexArray() const { return m_vertices.data(); }
    void setVertexArray(QSharedPointer<VertexList> vertices);
    NormalList* normalArray() const { return m_normals.data(); }
    void setNormalArray(QSharedPointer<NormalList> normals);
    IndexList* indexArray() const { return m_indices.data(); }
    void setIndexArray(QSharedPointer<IndexList> indices);
    ColorList* colorArray() const { return m_colors.data(); }
    void setColorArray(QSharedPointer<ColorList> colors);
    EdgeTopology* topology() const { return m_topology.data(); }
    // The held lists themselves, for readers that keep them (the slicer).
    QSharedPointer<VertexList> vertexArrayShared() const { return m_vertices; }
    QSharedPointer<EdgeTopology> topologyShared() const { return m_topology; }
    void setTopology(QSharedPointer<EdgeTopology> topology);

    int triangleCount() const { return m_indices ? int(m_indices->size() / 3) : 0; }
    bool isEmpty() const { return triangleCount() == 0; }

    // Reads a binary STL (a file or a ":/" resource) and finishes it as
    // finishMesh does. False, with the mesh unchanged, for a file that cannot
    // be read, is shorter than its triangle count says, or holds a
    // non-finite coordinate.
    bool loadStl(const QString& path);
    // Welds equal vertices, centres the mesh on the origin and derives pick
    // colours, face normals and the half-edge topology from the current
    // vertex and index arrays.
    void finishMesh();
    // Widens the stored box by every vertex, then moves the vertices and the
    // box so that the box is centred on the origin.
    void centerToOrigin();
    const OrvoBoundingBox& boundBox() const { return m_boundBox; }

    // Feeds the vertex array and one GL_TRIANGLES run over the index array.
    void acceptFunctor(PrimitiveFunctor& functor) const;
    void acceptFunctor(PrimitiveIndexFunctor& functor) const;

    bool areBuffersBuilt() const { return m_buffersBuilt; }

private:
    void weld();
    void uploadBuffers();

    QSharedPointer<VertexList> m_vertices;
    QSharedPointer<NormalList> m_normals;
    QSharedPointer<IndexList> m_indices;
    QSharedPointer<ColorList> m_colors;
    QSharedPointer<EdgeTopology> m_topology;
    std::shared_ptr<detail::OrvoMeshBuffers> m_buffers;  // null until the first draw
    OrvoBoundingBox m_boundBox;
    bool m_buffersBuilt = false;
    bool m_glReady = false;
};

using spOrvoSupportData = QSharedPointer<OrvoSupportData>;
