/*
 * Holds one mesh's geometry lists and keeps its bounds, vertex buffers and picking tree in step
 * with them while worker threads edit and the GUI thread draws. Edits change the lists under
 * m_listMutex, mark the buffers stale where needed, and call afterEdit once the lock is released,
 * which posts to the GUI thread when a worker changed a mesh already drawn. A draw holds the same
 * mutex throughout and refills stale buffers first, using a layout prepared ahead if it still
 * matches. m_geometryStamp ties that layout and the ray tree to the geometry they were made from,
 * so outdated results are dropped.
 */
#include "scene/OrvoModelData.h"

#include "exact/HugePages.h"
#include "scene/CollectVertexesFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoMeshRayTree.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/PrimitiveFunctor.h"
#include "scene/PrimitiveIndexFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/detail/OrvoBufferReserver.h"
#include "scene/detail/OrvoCornerExpansion.h"
#include "scene/detail/OrvoMeshBuffers.h"
#include "scene/detail/OrvoSceneLog.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Without an application object the caller counts as being on the GUI thread, so edits are then
// handled directly and afterEdit never posts to a null receiver.
bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Fills one buffer; returns the number of entries it holds afterwards.
template <typename T>
int fillBuffer(QOpenGLBuffer& buffer, const T* data, qsizetype count)
{
    // The size is worked out in 64 bits because allocate takes an int. With 12-byte positions,
    // 178,956,970 entries still fit; one more exceeds the limit, and the buffer is emptied and
    // reported as holding 0 entries.
    const qint64 bytes = qint64(count) * qint64(sizeof(T));
    buffer.bind();
    if (bytes > std::numeric_limits<int>::max()) {
        qCDebug(lcScene) << "Mesh too large for one vertex buffer:" << count << "entries";
        buffer.allocate(0);
        buffer.release();
        return 0;
    }
    buffer.allocate(data, static_cast<int>(bytes));
    buffer.release();
    return static_cast<int>(count);
}

}  // namespace

OrvoModelData::OrvoModelData()
    : m_guiLink(std::make_shared<GuiLink>())
{
    // Queued calls and pool jobs reach the mesh through this link rather than through a raw
    // pointer, so they can find out that it has been destroyed.
    m_guiLink->mesh = this;
}

OrvoModelData::OrvoModelData(const OrvoModelData& other)
    : OrvoDrawable(other)
    , QOpenGLFunctions()
    , m_guiLink(std::make_shared<GuiLink>())
{
    // Only the source needs locking, as nobody else can see the new object yet. The list pointers
    // are copied, not the lists, so both models refer to the same holders and the same GPU buffers
    // until one of them replaces its own.
    std::lock_guard<std::mutex> lock(other.m_listMutex);
    vertices = other.vertices;
    normals = other.normals;
    colors = other.colors;
    indices = other.indices;
    picked = other.picked;
    edgeTopology = other.edgeTopology;
    faceArray = other.faceArray;
    extraTopology = other.extraTopology;
    boundingBox = other.boundingBox;
    buffers = other.buffers;
    buffersBuilt.store(other.buffersBuilt.load());
    unit = other.unit;
    flipped = other.flipped;
    // The copy has a link of its own; sharing the source's would send this mesh's bound updates
    // and finished ray trees to the other one.
    m_guiLink->mesh = this;
}

// The buffers go with the last copy that holds them (see OrvoMeshBuffers).
OrvoModelData::~OrvoModelData()
{
    // Callbacks use the mesh while holding this mutex, so destruction waits for one in progress,
    // and a later one finds a null mesh and does nothing.
    std::lock_guard<std::mutex> lock(m_guiLink->mutex);
    m_guiLink->mesh = nullptr;
}

void OrvoModelData::accept(OrvoNodeVistor& nv)
{
    // Meshes are leaves: they stay off the node path.
    if (!nv.validNodeMask(*this))
        return;
    nv.apply(*this);
}

void OrvoModelData::traverse(OrvoNodeVistor&) {}

// Maps every vertex rather than the corners of the stored box, which keeps the result tight under
// rotation. The list is held by its own pointer during the loop, so a swap cannot free it. Without
// vertices the box is returned as constructed.
OrvoBoundingBox OrvoModelData::computeBound(const QMatrix4x4& matrix) const
{
    OrvoBoundingBox box;
    const QSharedPointer<VertexList> list = locked(vertices);
    if (!list)
        return box;
    for (const QVector3D& v : std::as_const(*list))
        box.expandBy(matrix.map(v));
    return box;
}

int OrvoModelData::triangleCount() const
{
    const QSharedPointer<IndexList> list = locked(indices);
    // Integer division drops an incomplete last triangle: 10 indices count as 3 triangles.
    return list ? static_cast<int>(list->size() / 3) : 0;
}

// Call with m_listMutex held, after changing the lists. True means a worker changed a mesh that
// has already been drawn, so the follow-up must go to the GUI thread. On the GUI thread it leaves
// buffersBuilt alone, so edits that need a refill there must clear the flag themselves.
bool OrvoModelData::editedLocked()
{
    if (onGuiThread())
        return false;
    // Also before the first draw: a draw under way fills from the old lists.
    buffersBuilt.store(false);
    return everDrawn.load();
}

// Call after releasing m_listMutex. With fromWorker false the bound is marked dirty at once on the
// calling thread, which includes a worker whose mesh has not been drawn yet. Otherwise the work
// waits in the GUI thread's event queue and takes the replaced lists with it in `old`.
void OrvoModelData::afterEdit(bool fromWorker, bool movesBound, std::shared_ptr<void> old)
{
    if (!fromWorker) {
        if (movesBound)
            dirtyBound();
        return;
    }
    // The parents and their bounds belong to the GUI thread.
    std::weak_ptr<GuiLink> link = m_guiLink;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [link, movesBound, old = std::move(old)]() mutable {
            // Locking the weak link shows whether the link still exists; the mutex then keeps the
            // mesh from being destroyed between the null test and dirtyBound.
            if (const std::shared_ptr<GuiLink> alive = link.lock()) {
                std::lock_guard<std::mutex> lock(alive->mutex);
                if (alive->mesh && movesBound)
                    alive->mesh->dirtyBound();
            }
            old.reset();
        },
        Qt::QueuedConnection);
}

// Common path of the list setters: swaps the pointer under the lock and does the rest outside it.
// movesBound says that the parents' bounds depend on the list, geometry that the ray tree and a
// prepared layout do.
template <typename List>
bool OrvoModelData::install(QSharedPointer<List>& field, QSharedPointer<List> list, bool movesBound, bool geometry)
{
    bool fromWorker = false;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        // The list already held, perhaps under another owner: keep the owner
        // that has it, or releasing the old pointer would free the new list.
        if (list.data() == field.data())
            return true;
        // Swapping instead of assigning leaves the old list in the parameter, so a large list is
        // not freed while the mutex is held and a draw might be waiting for it.
        field.swap(list);
        if (geometry)
            ++m_geometryStamp;
        fromWorker = editedLocked();
    }
    // `list` now holds the old one.
    afterEdit(fromWorker, movesBound,
              fromWorker && list ? std::make_shared<QSharedPointer<List>>(std::move(list)) : nullptr);
    return true;
}

bool OrvoModelData::setVertexArray(QSharedPointer<VertexList> list)
{
    // Vertices affect both the bounds and the geometry stamp. The stored boundingBox is not
    // recomputed here; updateBoundingBox does that on request.
    return install(vertices, std::move(list), true, true);
}

bool OrvoModelData::setNormalArray(QSharedPointer<NormalList> list)
{
    return install(normals, std::move(list));
}

bool OrvoModelData::setColorArray(QSharedPointer<ColorList> list)
{
    return install(colors, std::move(list));
}

bool OrvoModelData::setIndexArray(QSharedPointer<IndexList> list)
{
    // New indices change which triangles exist, so the stamp advances, but computeBound looks at
    // vertices only, so the parents' bounds stay valid.
    return install(indices, std::move(list), false, true);
}

bool OrvoModelData::setPickedFlags(QSharedPointer<PickedList> list)
{
    return install(picked, std::move(list));
}

bool OrvoModelData::setEdgeTopology(QSharedPointer<EdgeTopology> list)
{
    return install(edgeTopology, std::move(list));
}

bool OrvoModelData::setFaceArray(QSharedPointer<FaceArray> list)
{
    return install(faceArray, std::move(list));
}

bool OrvoModelData::setExtraTopology(QSharedPointer<ExtraTopology> map)
{
    return install(extraTopology, std::move(map));
}

namespace {

// Runs a functor over lists held for the whole run, so a swap meanwhile
// cannot free them.
template <typename Functor, typename VertexList, typename IndexList>
void feed(Functor& functor, const QSharedPointer<VertexList>& vertices, const QSharedPointer<IndexList>& indices)
{
    // Empty or null lists leave the functor untouched: it gets neither a vertex array nor a draw
    // call.
    if (!vertices || vertices->isEmpty() || !indices || indices->isEmpty())
        return;
    functor.setVertexArray(static_cast<unsigned>(vertices->size()), vertices->constData());
    functor.drawElements(GL_TRIANGLES, static_cast<int>(indices->size()), indices->constData());
}

}  // namespace

void OrvoModelData::acceptFunctor(PrimitiveFunctor& functor) const
{
    feed(functor, locked(vertices), locked(indices));
}

void OrvoModelData::acceptFunctor(PrimitiveIndexFunctor& functor) const
{
    feed(functor, locked(vertices), locked(indices));
}

// Call with m_listMutex held. It only widens the box: what boundingBox already covers stays
// covered, even if no vertex reaches that far any more.
void OrvoModelData::growBoxLocked()
{
    if (!vertices)
        return;
    for (const QVector3D& v : std::as_const(*vertices))
        boundingBox.expandBy(v);
}

void OrvoModelData::updateBoundingBox()
{
    bool fromWorker = false;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        growBoxLocked();
        // Cleared here because editedLocked returns early on the GUI thread without touching the
        // flag. The stamp stays as it is, since no coordinate changes and an existing ray tree
        // remains right.
        buffersBuilt.store(false);
        fromWorker = editedLocked();
    }
    afterEdit(fromWorker, false, nullptr);
}

void OrvoModelData::centerToOrigin()
{
    bool fromWorker = false;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        growBoxLocked();
        // The centre is that of the grown box, not the average of the vertices. For x from -10 to
        // 30 it is 10, and the shift gives -20 to 20. The box moves by the same amount, so it
        // matches the vertices without another pass.
        const QVector3D centre = boundingBox.center();
        if (vertices) {
            for (QVector3D& v : *vertices)
                v -= centre;
        }
        boundingBox.translate(-centre);
        buffersBuilt.store(false);
        // The vertices change in place and the list pointer stays the same, so only the stamp
        // tells a ray tree or prepared layout that it is out of date.
        ++m_geometryStamp;
        fromWorker = editedLocked();
    }
    afterEdit(fromWorker, true, nullptr);
}

bool OrvoModelData::translateVertices(const QVector3D& offset)
{
    bool fromWorker = false;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        // With nothing to move, the buffers, stamp and parents' bounds are left as they are, and
        // the call still counts as a success.
        if (!vertices || vertices->isEmpty())
            return true;
        if (offset.x() == 0.0f && offset.y() == 0.0f) {
            // The usual vertical move: one add per vertex, as fast as the memory.
            const float dz = offset.z();
            for (QVector3D& v : *vertices)
                v.setZ(v.z() + dz);
        } else {
            for (QVector3D& v : *vertices)
                v += offset;
        }
        // Shifted rather than grown: growing would span the old and new places.
        if (boundingBox.valid())
            boundingBox.translate(offset);
        buffersBuilt.store(false);
        ++m_geometryStamp;
        fromWorker = editedLocked();
    }
    afterEdit(fromWorker, true, nullptr);
    return true;
}

void OrvoModelData::flipFaces()
{
    bool fromWorker = false;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        // The flag toggles even when normals or indices are missing; in that case nothing else
        // changes and no refill is asked for.
        flipped = !flipped;
        if (!normals || normals->isEmpty() || !indices || indices->isEmpty())
            return;
        for (QVector3D& n : *normals)
            n = -n;
        IndexList& list = *indices;
        // Swapping the last two corners reverses the winding: 0, 1, 2 becomes 0, 2, 1, and a
        // second call restores it. The bound t + 2 leaves an incomplete last triangle alone.
        for (qsizetype t = 0; t + 2 < list.size(); t += 3)
            std::swap(list[t + 1], list[t + 2]);
        buffersBuilt.store(false);
        ++m_geometryStamp;
        fromWorker = editedLocked();
    }
    afterEdit(fromWorker, false, nullptr);
}

void OrvoModelData::adoptGeometryOf(const OrvoModelData& source)
{
    // Adopting from itself would only wrap its own lists again and force a needless refill.
    if (&source == this)
        return;
    // Each list is wrapped anew: in-place edits (centring, dropping to the
    // floor) of one model must not reach the other through a shared holder.
    auto fresh = [](const auto& list) {
        using List = typename std::decay_t<decltype(list)>::Type;
        // Copying a QList shares its storage until one side writes, so a new holder costs little
        // here. The first in-place edit of either model then makes that model's own copy.
        return list ? QSharedPointer<List>::create(*list) : QSharedPointer<List>();
    };
    QSharedPointer<VertexList> newVertices, oldVertices;
    QSharedPointer<NormalList> newNormals, oldNormals;
    QSharedPointer<ColorList> newColors, oldColors;
    QSharedPointer<IndexList> newIndices, oldIndices;
    QSharedPointer<PickedList> newPicked, oldPicked;
    QSharedPointer<EdgeTopology> newEdges, oldEdges;
    QSharedPointer<FaceArray> newFaces, oldFaces;
    QSharedPointer<ExtraTopology> newExtra, oldExtra;
    OrvoBoundingBox box;
    {
        // The two mutexes are taken one after the other and never together, so two models adopting
        // from each other at the same time cannot deadlock.
        std::lock_guard<std::mutex> lock(source.m_listMutex);
        newVertices = fresh(source.vertices);
        newNormals = fresh(source.normals);
        newColors = fresh(source.colors);
        newIndices = fresh(source.indices);
        newPicked = fresh(source.picked);
        // The topology holders are shared as they are: the in-place edits in this class touch only
        // vertices, normals and indices.
        newEdges = source.edgeTopology;
        newFaces = source.faceArray;
        newExtra = source.extraTopology;
        box = source.boundingBox;
    }
    bool fromWorker = false;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        // The replaced holders go into locals declared outside the block, so dropping them does
        // not happen under the mutex.
        oldVertices = std::exchange(vertices, newVertices);
        oldNormals = std::exchange(normals, newNormals);
        oldColors = std::exchange(colors, newColors);
        oldIndices = std::exchange(indices, newIndices);
        oldPicked = std::exchange(picked, newPicked);
        oldEdges = std::exchange(edgeTopology, newEdges);
        oldFaces = std::exchange(faceArray, newFaces);
        oldExtra = std::exchange(extraTopology, newExtra);
        boundingBox = box;
        flipped = source.flipped;
        buffersBuilt.store(false);
        ++m_geometryStamp;
        fromWorker = editedLocked();
    }
    std::shared_ptr<void> old;
    if (fromWorker) {
        // One untyped owner for all eight lists lets afterEdit carry them without knowing their
        // types.
        old = std::make_shared<std::tuple<QSharedPointer<VertexList>, QSharedPointer<NormalList>,
                                          QSharedPointer<ColorList>, QSharedPointer<IndexList>,
                                          QSharedPointer<PickedList>, QSharedPointer<EdgeTopology>,
                                          QSharedPointer<FaceArray>, QSharedPointer<ExtraTopology>>>(
            oldVertices, oldNormals, oldColors, oldIndices, oldPicked, oldEdges, oldFaces, oldExtra);
    }
    afterEdit(fromWorker, true, std::move(old));
}

namespace {

// Small meshes fill at the draw in less time than work ahead of it takes.
constexpr qint64 kAheadFromCorners = 3 * 100000;

}  // namespace

// The lists are held weakly: a list replaced since, even one later made at the
// same address, never matches.
struct OrvoModelData::PreparedDraw
{
    // Together with the weak pointers this decides whether the layout may be used; isCurrentLocked
    // makes the comparison.
    std::uint64_t stamp = 0;
    QWeakPointer<VertexList> vertices;
    QWeakPointer<IndexList> indices;
    QWeakPointer<NormalList> normals;
    QWeakPointer<PickedList> picked;
    std::vector<QVector3D> corners;
    std::vector<detail::PackedNormal> packed;
};

// Does the costly part of the first fill ahead of time: one position per triangle corner, and
// normals packed with the picked flags. The lock is held only to take the pointers and to store
// the result, so a draw need not wait for the expansion.
void OrvoModelData::prepareDrawData()
{
    QSharedPointer<VertexList> vertexList;
    QSharedPointer<IndexList> indexList;
    QSharedPointer<NormalList> normalList;
    QSharedPointer<PickedList> pickedList;
    std::uint64_t stamp = 0;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        // Only a first draw can profit, and only from 300,000 corners up, which is 100,000
        // triangles. Dividing and multiplying by 3 drops leftover indices, so 10 count as 9.
        if (everDrawn.load() || !vertices || !indices || indices->size() / 3 * 3 < kAheadFromCorners)
            return;
        vertexList = vertices;
        indexList = indices;
        normalList = normals;
        pickedList = picked;
        stamp = m_geometryStamp.load();
    }
    const std::size_t corners = std::size_t(indexList->size() / 3 * 3);
    // A bad index takes the draw's own path, which leaves its triangle out.
    if (!detail::indicesInRange(indexList->constData(), corners, std::size_t(vertexList->size())))
        return;
    auto prepared = std::make_shared<PreparedDraw>();
    prepared->stamp = stamp;
    prepared->vertices = vertexList;
    prepared->indices = indexList;
    prepared->normals = normalList;
    prepared->picked = pickedList;
    // Fresh pages for tens of megabytes: huge ones spare most first-touch faults.
    exact::resizeAdvised(prepared->corners, corners);
    detail::expandCorners(vertexList->constData(), indexList->constData(), corners, prepared->corners.data());
    const std::size_t normalCount = normalList ? std::size_t(normalList->size()) : 0;
    const std::size_t pickedCount = pickedList ? std::size_t(pickedList->size()) : 0;
    // Sized for the longer of the two lists, the same count fillPackedNormals uses; a layout of
    // another size would be turned down there.
    exact::resizeAdvised(prepared->packed, std::max(normalCount, pickedCount));
    detail::packNormals(normalList ? normalList->constData() : nullptr, normalCount,
                        pickedList ? pickedList->constData() : nullptr, pickedCount, prepared->packed.data());
    // Much can happen during the expansion, so the state is checked again: after a draw has
    // started the layout is no longer needed, and after a change of stamp it describes old
    // geometry.
    std::lock_guard<std::mutex> lock(m_listMutex);
    if (!everDrawn.load() && m_geometryStamp.load() == stamp)
        m_prepared = std::move(prepared);
}

bool OrvoModelData::hasPreparedDrawData() const
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_prepared != nullptr;
}

bool OrvoModelData::isCurrentLocked(const PreparedDraw& prepared) const
{
    // Both tests are needed. The stamp catches in-place edits, which keep the same list pointers;
    // the pointers also catch replaced normals or picked flags. Call with m_listMutex held.
    return prepared.stamp == m_geometryStamp.load() && prepared.vertices.toStrongRef() == vertices &&
           prepared.indices.toStrongRef() == indices && prepared.normals.toStrongRef() == normals &&
           prepared.picked.toStrongRef() == picked;
}

// Asks for buffer storage of the expected size before the first draw, which then can take it over
// instead of allocating. Meshes below the prepareDrawData threshold, or with positions beyond the
// int range, are left to the draw.
void OrvoModelData::reserveBuffers()
{
    if (!detail::OrvoBufferReserver::isRunning())
        return;
    std::lock_guard<std::mutex> lock(m_listMutex);
    // Existing buffers may be shared with a copy or already have a reservation, so they are not
    // replaced here.
    if (buffers || everDrawn.load() || !indices)
        return;
    const qint64 corners = indices->size() / 3 * 3;
    const qint64 positionBytes = corners * qint64(sizeof(QVector3D));
    if (corners < kAheadFromCorners || positionBytes > std::numeric_limits<int>::max())
        return;
    buffers = detail::OrvoMeshBuffers::create();
    // For 300,000 corners the positions take 3,600,000 bytes at 12 each. The normals are sized for
    // one entry per corner, though the real count is known only when filling.
    buffers->reservation = detail::OrvoBufferReserver::reserve(
        buffers, int(positionBytes), int(corners * qint64(sizeof(detail::PackedNormal))));
}

bool OrvoModelData::isPickable() const
{
    return OrvoGeneratePickColorFunctor::canPickTriangleCount(static_cast<std::uint64_t>(triangleCount()));
}

namespace {

// The expanded positions through the triangle functor, which skips triangles
// with an index outside the vertex list.
int fillSkippingBadTriangles(QOpenGLBuffer& buffer, const OrvoModelData::VertexList& vertices,
                             const OrvoModelData::IndexList& indices)
{
    TriangleFunctor<CollectVertexesFunctor> expand;
    // Reserved for every index; skipped triangles make the result shorter, and the returned count
    // follows the expanded list.
    expand.vertices.reserve(indices.size());
    expand.setVertexArray(static_cast<unsigned>(vertices.size()), vertices.constData());
    expand.drawElements(GL_TRIANGLES, static_cast<int>(indices.size()), indices.constData());
    return fillBuffer(buffer, expand.vertices.constData(), expand.vertices.size());
}

// Expands the corners straight into the buffer's storage; 0 entries when the
// buffer cannot be mapped or lost its contents.
int fillMapped(detail::OrvoMeshBuffers& buffers, const OrvoModelData::VertexList& vertices,
               const unsigned int* indices, qsizetype corners, const std::vector<QVector3D>* ready)
{
    QOpenGLBuffer& buffer = buffers.position;
    const int bytes = static_cast<int>(corners * qsizetype(sizeof(QVector3D)));
    buffer.bind();
    // Storage reserved ahead is used when it can be taken for this size; otherwise it is allocated
    // now, without data, since the mapping below writes it.
    if (!buffers.takeReservedPosition(bytes))
        buffer.allocate(bytes);
    auto* target = static_cast<QVector3D*>(buffer.map(QOpenGLBuffer::WriteOnly));
    if (!target) {
        buffer.release();
        return 0;
    }
    if (ready && qsizetype(ready->size()) == corners)
        std::memcpy(target, ready->data(), std::size_t(bytes));
    else
        detail::expandCorners(vertices.constData(), indices, std::size_t(corners), target);
    // OpenGL may report at unmap that the storage was lost. Returning 0 then sends
    // fillPositionBuffer to its other path, which uploads everything again; a real fill never
    // returns 0, as the caller has already handled zero corners.
    const bool kept = buffer.unmap();
    buffer.release();
    return kept ? static_cast<int>(corners) : 0;
}

// Packs the normals and picked flags into the buffer, mapped where it can be.
int fillPackedNormals(detail::OrvoMeshBuffers& buffers, const OrvoModelData::NormalList* normals,
                      const OrvoModelData::PickedList* picked, const std::vector<detail::PackedNormal>* ready)
{
    QOpenGLBuffer& buffer = buffers.normal;
    const std::size_t normalCount = normals ? std::size_t(normals->size()) : 0;
    const std::size_t pickedCount = picked ? std::size_t(picked->size()) : 0;
    // One entry serves both attributes, so the longer list sets the length: 300 normals and 100
    // picked flags give 300 entries.
    const std::size_t count = std::max(normalCount, pickedCount);
    const QVector3D* normalData = normals ? normals->constData() : nullptr;
    const QVector2D* pickedData = picked ? picked->constData() : nullptr;
    if (count * sizeof(detail::PackedNormal) > std::size_t(std::numeric_limits<int>::max()))
        return fillBuffer(buffer, static_cast<const detail::PackedNormal*>(nullptr), 0);
    const int bytes = static_cast<int>(count * sizeof(detail::PackedNormal));
    buffer.bind();
    if (!buffers.takeReservedNormal(bytes))
        buffer.allocate(bytes);
    auto* target = count ? static_cast<detail::PackedNormal*>(buffer.map(QOpenGLBuffer::WriteOnly)) : nullptr;
    // The copy below takes its length from count, so a layout of another size would be read past
    // its end or leave entries unfilled.
    if (ready && ready->size() != count)
        ready = nullptr;
    if (target) {
        if (ready)
            std::memcpy(target, ready->data(), std::size_t(bytes));
        else
            detail::packNormals(normalData, normalCount, pickedData, pickedCount, target);
        if (buffer.unmap()) {
            buffer.release();
            return static_cast<int>(count);
        }
    }
    buffer.release();
    // Reached when there is nothing to map, mapping failed or the contents were lost. The data is
    // then uploaded from ordinary memory, from the prepared layout if there is one and otherwise
    // from a temporary one.
    if (ready)
        return fillBuffer(buffer, ready->data(), qsizetype(count));
    std::vector<detail::PackedNormal> packed(count);
    detail::packNormals(normalData, normalCount, pickedData, pickedCount, packed.data());
    return fillBuffer(buffer, packed.data(), qsizetype(count));
}

}  // namespace

// Tries the direct, mapped fill first, which needs indices in range and a size that fits an int.
// Everything else goes through the functor that leaves out bad triangles. The result is the number
// of corners in the buffer, which limits what draw asks for.
int OrvoModelData::fillPositionBuffer(detail::OrvoMeshBuffers& buffers, const PreparedDraw* prepared) const
{
    QOpenGLBuffer& buffer = buffers.position;
    const qsizetype corners = indices ? indices->size() / 3 * 3 : 0;
    if (!vertices || vertices->isEmpty() || corners == 0)
        return fillBuffer(buffer, static_cast<const QVector3D*>(nullptr), 0);
    const bool fits = corners * qsizetype(sizeof(QVector3D)) <= std::numeric_limits<int>::max();
    // A layout made from these very lists was checked when it was made.
    const bool ready = prepared && qsizetype(prepared->corners.size()) == corners;
    if (fits && (ready || detail::indicesInRange(indices->constData(), std::size_t(corners),
                                                 std::size_t(vertices->size())))) {
        if (const int filled = fillMapped(buffers, *vertices, indices->constData(), corners,
                                          ready ? &prepared->corners : nullptr))
            return filled;
    }
    return fillSkippingBadTriangles(buffer, *vertices, *indices);
}

// Called by draw with m_listMutex held and a context current.
void OrvoModelData::fillBuffers()
{
    // A reservation under way must finish before these buffers are checked for sharing, created or
    // filled.
    if (buffers)
        buffers->awaitReservation();
    // A copy that still shares the buffers keeps drawing them; refill our own.
    if (!buffers || buffers.use_count() > 1)
        buffers = detail::OrvoMeshBuffers::create();
    // On failure buffersBuilt stays false, so the next draw tries again.
    if (!buffers->ensureCreated())
        return;
    detail::OrvoMeshBuffers& b = *buffers;
    // The layout is taken out whether or not it still matches, so it serves at most one fill and
    // its memory is not kept beyond that.
    std::shared_ptr<const PreparedDraw> taken = std::exchange(m_prepared, nullptr);
    const PreparedDraw* prepared = taken && isCurrentLocked(*taken) ? taken.get() : nullptr;
    b.positionCount = fillPositionBuffer(b, prepared);
    b.normal.setUsagePattern(QOpenGLBuffer::DynamicDraw);
    // A list shorter than the other leaves its attribute unbound, as before packing.
    const int packed = fillPackedNormals(b, normals.data(), picked.data(), prepared ? &prepared->packed : nullptr);
    // Handing a mesh-sized layout back to the system takes the GUI thread
    // as long as the copy did; a pool thread does it instead.
    if (taken)
        QThreadPool::globalInstance()->start([done = std::move(taken)]() mutable { done.reset(); });
    b.packedNormals = true;
    // Each count is limited to its own list, since the packed length follows the longer one: with
    // 300 normals and 100 picked flags the counts are 300 and 100.
    b.normalCount = normals ? std::min(packed, int(normals->size())) : 0;
    b.pickedCount = picked ? std::min(packed, int(picked->size())) : 0;
    b.colorCount = 0;
    // Colours are only remembered here and uploaded by fillPendingColors once a program reads
    // them, so a mesh drawn without colours never pays for that buffer.
    b.pendingColors = colors;
    buffersBuilt.store(true);
}

void OrvoModelData::fillPendingColors(QOpenGLShaderProgram* program)
{
    detail::OrvoMeshBuffers& b = *buffers;
    // attributeLocation gives -1 when the program has no such attribute; the colours then stay
    // pending for a later program. As they wait in the buffers object, one upload serves all
    // copies sharing it.
    if (!b.pendingColors || program->attributeLocation("a_color") < 0)
        return;
    b.colorCount = fillBuffer(b.color, b.pendingColors->constData(), b.pendingColors->size());
    b.pendingColors.reset();
}

void OrvoModelData::draw(const OrvoRenderInfo& info)
{
    QOpenGLShaderProgram* program = info.program;
    if (!program || !QOpenGLContext::currentContext())
        return;
    // A worker's swap waits for the draw, and the draw for the swap.
    std::lock_guard<std::mutex> lock(m_listMutex);
    // Set under the lock and before the fill: from here on worker edits are followed up on the GUI
    // thread, and preparing or reserving ahead stops.
    everDrawn.store(true);
    // A copy starts with filled shared buffers but its own function table.
    if (!glReady) {
        initializeOpenGLFunctions();
        glReady = true;
    }
    if (!buffersBuilt.load())
        fillBuffers();
    if (!buffers || !buffers->isCreated())
        return;
    fillPendingColors(program);
    detail::OrvoMeshBuffers& b = *buffers;
    // Lists edited without invalidateBuffers keep drawing the old buffers, and
    // a draw never reads past what a buffer holds.
    const int count = std::min(indices ? static_cast<int>(indices->size()) : 0, b.positionCount);
    if (count <= 0)
        return;

    int enabled[4];
    const int enabledCount = b.bindAttributes(program, count, true, enabled);
    glDrawArrays(GL_TRIANGLES, 0, count);
    detail::OrvoMeshBuffers::releaseAttributes(program, enabled, enabledCount);
}

// Gives the tree only if it belongs to the current geometry, otherwise null. It never builds or
// waits; requestRayTree starts a build. The atomic load is needed because a pool thread may be
// storing a new tree.
std::shared_ptr<const OrvoMeshRayTree> OrvoModelData::rayTree() const
{
    std::shared_ptr<const OrvoMeshRayTree> tree = std::atomic_load(&m_rayTree);
    if (tree && tree->stamp() == m_geometryStamp.load())
        return tree;
    return nullptr;
}

void OrvoModelData::requestRayTree()
{
    std::shared_ptr<const OrvoMeshRayTree> held = std::atomic_load(&m_rayTree);
    QSharedPointer<const VertexList> vertexList;
    QSharedPointer<const IndexList> indexList;
    std::uint64_t stamp = 0;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        // Stamp and lists are read under one lock, so the tree is labelled with the version its
        // lists came from.
        stamp = m_geometryStamp.load();
        if (held && held->stamp() == stamp)
            return;
        vertexList = vertices;
        indexList = indices;
    }
    // A tree of lists that have changed goes now, and with it their memory.
    if (held)
        std::atomic_store(&m_rayTree, std::shared_ptr<const OrvoMeshRayTree>());
    // Remembers the version last asked for, so repeated requests while a build is running do not
    // start another. A request after an edit carries a new stamp and does start one.
    if (m_rayTreeRequested.exchange(stamp) == stamp)
        return;
    std::weak_ptr<GuiLink> link = m_guiLink;
    QThreadPool::globalInstance()->start([link, vertexList, indexList, stamp] {
        std::shared_ptr<const OrvoMeshRayTree> built = OrvoMeshRayTree::build(vertexList, indexList, 0, stamp);
        const std::shared_ptr<GuiLink> alive = link.lock();
        if (!alive)
            return;
        std::lock_guard<std::mutex> lock(alive->mutex);
        OrvoModelData* mesh = alive->mesh;
        // An edit during the build makes the result stale, so it is dropped: a tree built for
        // stamp 5 is not stored once the mesh is at 6. The link's mutex keeps the mesh alive
        // through the store.
        if (mesh && mesh->m_geometryStamp.load() == stamp)
            std::atomic_store(&mesh->m_rayTree, built);
    });
}
