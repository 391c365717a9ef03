#pragma once

#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoDrawable.h"
#include "scene/OrvoEdgeRecord.h"

#include <QList>
#include <QMultiMap>
#include <QOpenGLFunctions>
#include <QSharedPointer>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <atomic>
#include <memory>
#include <vector>

class PrimitiveFunctor;
class PrimitiveIndexFunctor;

namespace detail {
class OrvoMeshBuffers;
}

// The triangle mesh of one model. All geometry lives in shared lists so that
// copies of the drawable and the algorithms that build new lists can swap whole
// lists in and out; copies also share the GL buffers.
//
// Lists may be installed from a worker thread only while the drawable has
// never been drawn; once the GUI thread draws it, only the GUI thread installs.
class OrvoModelData : public OrvoDrawable, protected QOpenGLFunctions
{
public:
    using VertexList = QList<QVector3D>;
    using NormalList = QList<QVector3D>;
    using ColorList = QList<QVector4D>;
    using IndexList = QList<unsigned int>;
    using PickedList = QList<QVector2D>;
    using EdgeTopology = std::vector<OrvoEdgeRecord>;
    using FaceArray = std::vector<unsigned int>;
    using ExtraTopology = QMultiMap<unsigned int, int>;

    OrvoModelData();
    OrvoModelData(const OrvoModelData& other);
    ~OrvoModelData() override;

    void accept(OrvoNodeVistor& nv) override;
    void traverse(OrvoNodeVistor& nv) override;
    OrvoBoundingBox computeBound(const QMatrix4x4& matrix) const override;
    void draw(const OrvoRenderInfo& info) override;

    VertexList* vertexArray() const { return vertices.data(); }
    NormalList* normalArray() const { return normals.data(); }
    ColorList* colorArray() const { return colors.data(); }
    IndexList* indexArray() const { return indices.data(); }
    PickedList* pickedArray() const { return picked.data(); }
    EdgeTopology* getEdgeTopology() const { return edgeTopology.data(); }
    FaceArray* getFaceArray() const { return faceArray.data(); }
    ExtraTopology* getExtraTopology() const { return extraTopology.data(); }
    QSharedPointer<FaceArray> getFaceArrayShared() const { return faceArray; }
    QSharedPointer<VertexList> vertexArrayShared() const { return vertices; }
    QSharedPointer<EdgeTopology> getEdgeTopologyShared() const { return edgeTopology; }

    // Each setter takes the new list before releasing the old one and leaves
    // the GL buffers alone (see invalidateBuffers). False, with nothing
    // changed, when called off the GUI thread on a drawable already drawn.
    bool setVertexArray(QSharedPointer<VertexList> list);
    bool setNormalArray(QSharedPointer<NormalList> list);
    bool setColorArray(QSharedPointer<ColorList> list);
    bool setIndexArray(QSharedPointer<IndexList> list);
    bool setPickedFlags(QSharedPointer<PickedList> list);
    bool setEdgeTopology(QSharedPointer<EdgeTopology> list);
    bool setFaceArray(QSharedPointer<FaceArray> list);
    bool setExtraTopology(QSharedPointer<ExtraTopology> map);

    // The next draw refills all four buffers from the current lists.
    void invalidateBuffers() { buffersBuilt = false; }
    bool areBuffersBuilt() const { return buffersBuilt; }

    QString getUnit() const { return unit; }
    void setUnit(const QString& unitName) { unit = unitName; }
    bool isFlipped() const { return flipped; }

    // Feeds the vertex list and one GL_TRIANGLES run over the index list.
    void acceptFunctor(PrimitiveFunctor& functor) const;
    void acceptFunctor(PrimitiveIndexFunctor& functor) const;

    const OrvoBoundingBox& getBoundingBox() const { return boundingBox; }
    // Grows the stored box over every vertex (never shrinks it).
    void updateBoundingBox();
    // Moves the vertices so that the stored box is centred on the origin.
    void centerToOrigin();
    // Moves every vertex and the stored box by the offset in place; the
    // bounds up the tree go stale and the next draw refills the buffers.
    // Refused like the list setters off the GUI thread once drawn.
    bool translateVertices(const QVector3D& offset);
    // Reverses every triangle and negates the normals.
    void flipFaces();

    // Pick codes carry 24 bits and the top code is the background, so meshes
    // of 16,777,215 triangles or more cannot be picked by colour.
    bool isPickable() const;
    int triangleCount() const { return indices ? static_cast<int>(indices->size() / 3) : 0; }

private:
    bool mayInstallLists() const;
    template <typename List>
    bool install(QSharedPointer<List>& field, QSharedPointer<List> list);
    void fillBuffers();

    QSharedPointer<VertexList> vertices;
    QSharedPointer<NormalList> normals;
    QSharedPointer<ColorList> colors;
    QSharedPointer<IndexList> indices;
    QSharedPointer<PickedList> picked;
    QSharedPointer<EdgeTopology> edgeTopology;
    QSharedPointer<FaceArray> faceArray;
    QSharedPointer<ExtraTopology> extraTopology;
    OrvoBoundingBox boundingBox;
    std::shared_ptr<detail::OrvoMeshBuffers> buffers;  // null until the first draw
    bool buffersBuilt = false;
    bool glReady = false;
    std::atomic<bool> everDrawn{false};
    QString unit;
    bool flipped = false;
};

using spOrvoModelData = QSharedPointer<OrvoModelData>;
