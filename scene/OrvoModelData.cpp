#include "scene/OrvoModelData.h"

#include "scene/CollectVertexesFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/PrimitiveFunctor.h"
#include "scene/PrimitiveIndexFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/detail/OrvoMeshBuffers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QThread>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Fills one buffer; returns the number of entries it holds afterwards.
template <typename T>
int fillBuffer(QOpenGLBuffer& buffer, const T* data, qsizetype count)
{
    const qint64 bytes = qint64(count) * qint64(sizeof(T));
    buffer.bind();
    if (bytes > std::numeric_limits<int>::max()) {
        qDebug() << "Mesh too large for one vertex buffer:" << count << "entries";
        buffer.allocate(0);
        buffer.release();
        return 0;
    }
    buffer.allocate(data, static_cast<int>(bytes));
    buffer.release();
    return static_cast<int>(count);
}

}  // namespace

OrvoModelData::OrvoModelData() = default;

OrvoModelData::OrvoModelData(const OrvoModelData& other)
    : OrvoDrawable(other)
    , QOpenGLFunctions()
    , vertices(other.vertices)
    , normals(other.normals)
    , colors(other.colors)
    , indices(other.indices)
    , picked(other.picked)
    , edgeTopology(other.edgeTopology)
    , faceArray(other.faceArray)
    , extraTopology(other.extraTopology)
    , boundingBox(other.boundingBox)
    , buffers(other.buffers)
    , buffersBuilt(other.buffersBuilt)
    , unit(other.unit)
    , flipped(other.flipped)
{
}

// The buffers go with the last copy that holds them (see OrvoMeshBuffers).
OrvoModelData::~OrvoModelData() = default;

void OrvoModelData::accept(OrvoNodeVistor& nv)
{
    // Meshes are leaves: they stay off the node path.
    if (!nv.validNodeMask(*this))
        return;
    nv.apply(*this);
}

void OrvoModelData::traverse(OrvoNodeVistor&) {}

OrvoBoundingBox OrvoModelData::computeBound(const QMatrix4x4& matrix) const
{
    OrvoBoundingBox box;
    if (!vertices)
        return box;
    for (const QVector3D& v : std::as_const(*vertices))
        box.expandBy(matrix.map(v));
    return box;
}

bool OrvoModelData::mayInstallLists() const
{
    return onGuiThread() || !everDrawn.load();
}

template <typename List>
bool OrvoModelData::install(QSharedPointer<List>& field, QSharedPointer<List> list)
{
    if (!mayInstallLists()) {
        qWarning() << "Mesh lists of a drawn mesh can only be replaced on the GUI thread";
        return false;
    }
    // The list already held stays with its own owner: a second pointer to it
    // (one made from the raw list, say) must not become the only one left.
    if (field.data() == list.data())
        return true;
    // The old list is released when `list` goes out of scope, after the swap.
    field.swap(list);
    return true;
}

bool OrvoModelData::setVertexArray(QSharedPointer<VertexList> list)
{
    if (!install(vertices, std::move(list)))
        return false;
    dirtyBound();
    return true;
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
    return install(indices, std::move(list));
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

void OrvoModelData::acceptFunctor(PrimitiveFunctor& functor) const
{
    if (!vertices || vertices->isEmpty() || !indices || indices->isEmpty())
        return;
    functor.setVertexArray(static_cast<unsigned>(vertices->size()), vertices->constData());
    functor.drawElements(GL_TRIANGLES, static_cast<int>(indices->size()), indices->constData());
}

void OrvoModelData::acceptFunctor(PrimitiveIndexFunctor& functor) const
{
    if (!vertices || vertices->isEmpty() || !indices || indices->isEmpty())
        return;
    functor.setVertexArray(static_cast<unsigned>(vertices->size()), vertices->constData());
    functor.drawElements(GL_TRIANGLES, static_cast<int>(indices->size()), indices->constData());
}

void OrvoModelData::updateBoundingBox()
{
    if (!vertices)
        return;
    for (const QVector3D& v : std::as_const(*vertices))
        boundingBox.expandBy(v);
}

void OrvoModelData::centerToOrigin()
{
    updateBoundingBox();
    const QVector3D centre = boundingBox.center();
    if (vertices) {
        for (QVector3D& v : *vertices)
            v -= centre;
    }
    boundingBox.translate(-centre);
    dirtyBound();
}

void OrvoModelData::flipFaces()
{
    flipped = !flipped;
    if (!normals || normals->isEmpty() || !indices || indices->isEmpty())
        return;
    for (QVector3D& n : *normals)
        n = -n;
    IndexList& list = *indices;
    for (qsizetype t = 0; t + 2 < list.size(); t += 3)
        std::swap(list[t + 1], list[t + 2]);
    buffersBuilt = false;
}

bool OrvoModelData::isPickable() const
{
    return OrvoGeneratePickColorFunctor::canPickTriangleCount(static_cast<std::uint64_t>(triangleCount()));
}

void OrvoModelData::fillBuffers()
{
    // A copy that still shares the buffers keeps drawing them; refill our own.
    if (!buffers || buffers.use_count() > 1)
        buffers = detail::OrvoMeshBuffers::create();
    if (!buffers->ensureCreated())
        return;

    TriangleFunctor<CollectVertexesFunctor> expand;
    if (vertices && indices && !indices->isEmpty()) {
        expand.vertices.reserve(indices->size());
        expand.setVertexArray(static_cast<unsigned>(vertices->size()), vertices->constData());
        expand.drawElements(GL_TRIANGLES, static_cast<int>(indices->size()), indices->constData());
    }
    detail::OrvoMeshBuffers& b = *buffers;
    b.positionCount = fillBuffer(b.position, expand.vertices.constData(), expand.vertices.size());
    b.normal.setUsagePattern(QOpenGLBuffer::DynamicDraw);
    b.normalCount = normals ? fillBuffer(b.normal, normals->constData(), normals->size()) : 0;
    b.colorCount = colors ? fillBuffer(b.color, colors->constData(), colors->size()) : 0;
    b.pickedCount = picked ? fillBuffer(b.picked, picked->constData(), picked->size()) : 0;
    buffersBuilt = true;
    everDrawn.store(true);
}

void OrvoModelData::draw(const OrvoRenderInfo& info)
{
    QOpenGLShaderProgram* program = info.program;
    if (!program || !QOpenGLContext::currentContext())
        return;
    // A copy starts with filled shared buffers but its own function table.
    if (!glReady) {
        initializeOpenGLFunctions();
        glReady = true;
    }
    if (!buffersBuilt)
        fillBuffers();
    if (!buffers || !buffers->isCreated())
        return;
    detail::OrvoMeshBuffers& b = *buffers;
    // Lists edited without invalidateBuffers keep drawing the old buffers, and
    // a draw never reads past what a buffer holds.
    const int count = std::min(indices ? static_cast<int>(indices->size()) : 0, b.positionCount);
    if (count <= 0)
        return;

    int enabled[4];
    int enabledCount = 0;
    const auto bindAttribute = [&](const char* name, QOpenGLBuffer& buffer, int stored, int tuple) {
        const int location = program->attributeLocation(name);
        if (location < 0 || stored < count)
            return;
        buffer.bind();
        program->enableAttributeArray(location);
        program->setAttributeBuffer(location, GL_FLOAT, 0, tuple, tuple * int(sizeof(float)));
        buffer.release();
        enabled[enabledCount++] = location;
    };
    bindAttribute("a_position", b.position, b.positionCount, 3);
    bindAttribute("a_normal", b.normal, b.normalCount, 3);
    bindAttribute("a_color", b.color, b.colorCount, 4);
    bindAttribute("a_picked", b.picked, b.pickedCount, 2);

    glDrawArrays(GL_TRIANGLES, 0, count);

    for (int i = 0; i < enabledCount; ++i)
        program->disableAttributeArray(enabled[i]);
}
