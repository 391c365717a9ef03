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
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class OrvoMeshRayTree;
class PrimitiveFunctor;
class QOpenGLBuffer;
class QOpenGLShaderProgram;
class PrimitiveIndexFunctor;

namespace detail {
class OrvoMeshBuffers;
}

// The triangle mesh of one model. All geometry lives in shared lists so that
// copies of the drawable and the algorithms that build new lists can swap whole
// lists in and out; copies also share the GL buffers.
//
// Workers may install lists at any time. Once the GUI thread has drawn the
// mesh, a list installed or edited off the GUI thread is swapped under a lock
// that the draw also takes, so a draw never sees a half-made change, and the
// next draw refills the buffers. The list it replaces is released on the GUI
// thread, so a raw list pointer the GUI thread took stays valid until it next
// returns to its event loop; the node bound is marked stale there too.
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

    VertexList* vertexArray() const { return locked(vertices).data(); }
    NormalList* normalArray() const { return locked(normals).data(); }
    ColorList* colorArray() const { return locked(colors).data(); }
    IndexList* indexArray() const { return locked(indices).data(); }
    PickedList* pickedArray() const { return locked(picked).data(); }
    EdgeTopology* getEdgeTopology() const { return locked(edgeTopology).data(); }
    FaceArray* getFaceArray() const { return locked(faceArray).data(); }
    ExtraTopology* getExtraTopology() const { return locked(extraTopology).data(); }
    QSharedPointer<FaceArray> getFaceArrayShared() const { return locked(faceArray); }
    QSharedPointer<VertexList> vertexArrayShared() const { return locked(vertices); }
    QSharedPointer<NormalList> normalArrayShared() const { return locked(normals); }
    QSharedPointer<IndexList> indexArrayShared() const { return locked(indices); }
    // A copy of the vertex list that no later edit reaches: the list is
    // implicitly shared, so this costs nothing until the mesh changes.
    VertexList vertexListCopy() const
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        return vertices ? *vertices : VertexList();
    }
    QSharedPointer<EdgeTopology> getEdgeTopologyShared() const { return locked(edgeTopology); }

    // Each setter takes the new list before releasing the old one. On the GUI
    // thread it leaves the GL buffers alone (see invalidateBuffers); off it,
    // on a mesh already drawn, the next draw refills them. Always true: no
    // list is ever refused.
    bool setVertexArray(QSharedPointer<VertexList> list);
    bool setNormalArray(QSharedPointer<NormalList> list);
    bool setColorArray(QSharedPointer<ColorList> list);
    bool setIndexArray(QSharedPointer<IndexList> list);
    bool setPickedFlags(QSharedPointer<PickedList> list);
    bool setEdgeTopology(QSharedPointer<EdgeTopology> list);
    bool setFaceArray(QSharedPointer<FaceArray> list);
    bool setExtraTopology(QSharedPointer<ExtraTopology> map);

    // The next draw refills the buffers from the current lists; the colour
    // buffer waits for the first draw with a program that reads a_color.
    // Also the notice of an in-place edit of the lists: it retires the ray tree.
    void invalidateBuffers()
    {
        buffersBuilt.store(false);
        ++m_geometryStamp;
    }
    bool areBuffersBuilt() const { return buffersBuilt.load(); }
    // For a large mesh not drawn yet, has the GL storage for its current
    // triangles allocated ahead of the first draw on the buffer reserver's
    // thread, if one runs; the first fill then only writes. Any thread.
    void reserveBuffers();
    // For a large mesh not drawn yet, lays out the corner positions and the
    // packed normals now, on the calling worker, so that the first draw on the
    // GUI thread only copies them into the GL buffers. The first fill takes
    // them, and only while the lists are still the ones they were made from.
    // Any thread.
    void prepareDrawData();
    bool hasPreparedDrawData() const;

    QString getUnit() const { return unit; }
    void setUnit(const QString& unitName) { unit = unitName; }
    bool isFlipped() const { return flipped; }

    // Feeds the vertex list and one GL_TRIANGLES run over the index list.
    void acceptFunctor(PrimitiveFunctor& functor) const;
    void acceptFunctor(PrimitiveIndexFunctor& functor) const;

    const OrvoBoundingBox& getBoundingBox() const { return boundingBox; }
    // The edits below clear buffersBuilt, so the next draw shows them.
    // Grows the stored box over every vertex (never shrinks it).
    void updateBoundingBox();
    // Moves the vertices so that the stored box is centred on the origin.
    void centerToOrigin();
    // Moves every vertex and the stored box by the offset in place; the
    // bounds up the tree go stale and the next draw refills the buffers.
    // Safe from a worker like the list setters.
    bool translateVertices(const QVector3D& offset);
    // Reverses every triangle and negates the normals.
    void flipFaces();
    // Takes every list and the stored box of the source at once, so that a
    // mesh rebuilt elsewhere (a repair, an undo) replaces this one whole.
    // The lists are shared with the source; an in-place edit of either
    // later detaches the vertex and index lists from the other.
    void adoptGeometryOf(const OrvoModelData& source);

    // Version of the vertex and index lists: it changes with every list
    // installed and every edit of their contents through the mesh.
    std::uint64_t geometryStamp() const { return m_geometryStamp.load(); }
    // The ray tree of the current lists, or null while there is none (never
    // built, being built, or built from lists that have since changed).
    std::shared_ptr<const OrvoMeshRayTree> rayTree() const;
    // Starts building the ray tree of the current lists on a worker unless it
    // exists or is being built; never waits. The finished tree is published
    // atomically, and only if the lists are still the ones it was built from.
    // GUI thread.
    void requestRayTree();

    // Pick codes carry 24 bits and the top code is the background, so meshes
    // of 16,777,215 triangles or more cannot be picked by colour.
    bool isPickable() const;
    int triangleCount() const;

private:
    // Lets queued GUI-thread work reach the mesh only while it is alive.
    struct GuiLink
    {
        std::mutex mutex;
        OrvoModelData* mesh = nullptr;
    };

    template <typename List>
    QSharedPointer<List> locked(const QSharedPointer<List>& field) const
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        return field;
    }
    template <typename List>
    bool install(QSharedPointer<List>& field, QSharedPointer<List> list, bool movesBound = false,
                 bool geometry = false);
    // Called with the list lock held after an edit; true when the edit came
    // from a worker on a mesh the GUI thread draws.
    bool editedLocked();
    // Marks the bound stale now, or on the GUI thread after a worker's edit,
    // and releases `old` (any list the edit replaced) there.
    void afterEdit(bool fromWorker, bool movesBound, std::shared_ptr<void> old);
    void growBoxLocked();
    struct PreparedDraw;
    void fillBuffers();
    int fillPositionBuffer(detail::OrvoMeshBuffers& buffers, const PreparedDraw* prepared) const;
    // True when the layout was made from the current lists (list lock held).
    bool isCurrentLocked(const PreparedDraw& prepared) const;
    void fillPendingColors(QOpenGLShaderProgram* program);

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
    std::shared_ptr<const PreparedDraw> m_prepared;     // under the list lock
    std::atomic<bool> buffersBuilt{false};
    bool glReady = false;
    std::atomic<bool> everDrawn{false};
    std::atomic<std::uint64_t> m_geometryStamp{0};
    // Read and written with the atomic shared_ptr functions.
    std::shared_ptr<const OrvoMeshRayTree> m_rayTree;
    std::atomic<std::uint64_t> m_rayTreeRequested{~std::uint64_t(0)};
    // Held by draws, list swaps and in-place edits; readers take it only to
    // copy a shared pointer.
    mutable std::mutex m_listMutex;
    std::shared_ptr<GuiLink> m_guiLink;
    QString unit;
    bool flipped = false;
};

using spOrvoModelData = QSharedPointer<OrvoModelData>;
