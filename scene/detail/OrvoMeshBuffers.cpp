/*
 * Manages the lifetime of a mesh's vertex buffers and feeds them to shader programs. The shared
 * pointer from create runs release as its deleter, which moves to the GUI thread if needed and
 * then frees the buffers under the owning context. The buffers come into being through
 * ensureCreated or ahead of time through reserveStorage; in the second case awaitReservation has
 * to return before anyone else touches them.
 */
#include "scene/detail/OrvoMeshBuffers.h"

#include "scene/detail/OrvoCornerExpansion.h"
#include "scene/detail/OrvoSceneLog.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QThread>

#include <atomic>
#include <cstddef>

namespace detail {

namespace {

std::atomic<int> liveBuffers{0};

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

OrvoMeshBuffers::OrvoMeshBuffers()
{
    liveBuffers.fetch_add(1);
}

OrvoMeshBuffers::~OrvoMeshBuffers()
{
    liveBuffers.fetch_sub(1);
}

int OrvoMeshBuffers::liveCount()
{
    return liveBuffers.load();
}

std::shared_ptr<OrvoMeshBuffers> OrvoMeshBuffers::create()
{
    // The constructor and destructor are private, which rules out make_shared; release, as a
    // static member, may still delete the object.
    return std::shared_ptr<OrvoMeshBuffers>(new OrvoMeshBuffers, &OrvoMeshBuffers::release);
}

int OrvoMeshBuffers::bindAttributes(QOpenGLShaderProgram* program, int count, bool withPicked,
                                    int (&enabled)[4])
{
    int enabledCount = 0;
    const auto bindWith = [&](const char* name, QOpenGLBuffer& buffer, int stored, const auto& point) {
        const int location = program->attributeLocation(name);
        // A negative location means the linked program has no such active attribute. With count
        // 300 and no colours stored, a_color stays disabled.
        if (location < 0 || stored < count)
            return;
        buffer.bind();
        program->enableAttributeArray(location);
        // The attribute pointer captures the buffer bound at this moment, so the buffer can be
        // released straight afterwards.
        point(location);
        buffer.release();
        enabled[enabledCount++] = location;
    };
    const auto bind = [&](const char* name, QOpenGLBuffer& buffer, int stored, int tuple) {
        bindWith(name, buffer, stored, [&](int location) {
            program->setAttributeBuffer(location, GL_FLOAT, 0, tuple, tuple * int(sizeof(float)));
        });
    };
    const auto bindPacked = [&](const char* name, int stored, int tuple, std::size_t offset, bool normalised) {
        bindWith(name, normal, stored, [&](int location) {
            // Normalised, a short of 32767 reaches the shader as 1.0; the picked flag is passed
            // unnormalised so that 1 arrives as 1.0 and not as 1/32767.
            QOpenGLContext::currentContext()->functions()->glVertexAttribPointer(
                GLuint(location), tuple, GL_SHORT, normalised ? GL_TRUE : GL_FALSE, GLsizei(sizeof(PackedNormal)),
                reinterpret_cast<const void*>(offset));
        });
    };
    bind("a_position", position, positionCount, 3);
    if (packedNormals)
        bindPacked("a_normal", normalCount, 3, offsetof(PackedNormal, x), true);
    else
        bind("a_normal", normal, normalCount, 3);
    bind("a_color", color, colorCount, 4);
    // Packed flags are read from the normal buffer, yet pickedCount still decides whether they are
    // bound, so it must be set along with that buffer's contents.
    if (withPicked && packedNormals)
        bindPacked("a_picked", pickedCount, 1, offsetof(PackedNormal, picked), false);
    else if (withPicked)
        bind("a_picked", picked, pickedCount, 2);
    return enabledCount;
}

void OrvoMeshBuffers::releaseAttributes(QOpenGLShaderProgram* program, const int (&enabled)[4], int enabledCount)
{
    for (int i = 0; i < enabledCount; ++i)
        program->disableAttributeArray(enabled[i]);
}

bool OrvoMeshBuffers::ensureCreated()
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (!current)
        return false;
    // The first owner stays, including the one set by reserveStorage, even when a later call comes
    // from another context.
    if (!created) {
        owner = current;
        created = true;
    }
    // QOpenGLBuffer::create returns at once for a buffer that already exists, so its contents
    // survive.
    position.create();
    normal.create();
    color.create();
    picked.create();
    return true;
}

void OrvoMeshBuffers::reserveStorage(int positionBytes, int normalBytes, QOpenGLContext* viewContext)
{
    if (!position.create() || !normal.create() || !color.create() || !picked.create())
        return;
    // Buffer names belong to the share group, so the view's context can free what the current one
    // made.
    owner = viewContext;
    created = true;
    position.bind();
    position.allocate(positionBytes);
    position.release();
    normal.setUsagePattern(QOpenGLBuffer::DynamicDraw);
    normal.bind();
    normal.allocate(normalBytes);
    normal.release();
    reservedPositionBytes = positionBytes;
    reservedNormalBytes = normalBytes;
}

void OrvoMeshBuffers::awaitReservation()
{
    // Waiting on a shared_future without state is undefined; the reset below brings later calls
    // back to this early return.
    if (!reservation.valid())
        return;
    reservation.wait();
    reservation = {};
}

bool OrvoMeshBuffers::takeReserved(int& reserved, int bytes)
{
    // Only an exact match counts: 1200 reserved bytes serve a fill of 1200, not one of 1000. The
    // reservation is used up either way.
    const bool fits = reserved > 0 && reserved == bytes;
    reserved = 0;
    return fits;
}

void OrvoMeshBuffers::release(OrvoMeshBuffers* buffers)
{
    if (!buffers->created) {
        delete buffers;
        return;
    }
    if (!onGuiThread()) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            // The process is ending after Qt: there is no GUI thread left to
            // free them on, and even their destructors would reach Qt's
            // per-thread data, which is gone. The driver's memory goes with
            // the process.
            return;
        }
        // Runs release again from the GUI thread's event loop, where it takes the path below.
        QMetaObject::invokeMethod(
            app, [buffers] { release(buffers); }, Qt::QueuedConnection);
        return;
    }
    buffers->destroyInOwningContext();
    delete buffers;
}

void OrvoMeshBuffers::destroyInOwningContext()
{
    QOpenGLContext* context = owner.data();
    QOpenGLContext* current = QOpenGLContext::currentContext();
    // Any context of the share group can delete the names, so no switch is needed when the current
    // one shares with the owner.
    if (!context || (current && QOpenGLContext::areSharing(current, context))) {
        // Without an owner the share group is gone and Qt has dropped the names.
        position.destroy();
        normal.destroy();
        color.destroy();
        picked.destroy();
        return;
    }
    QSurface* previousSurface = current ? current->surface() : nullptr;
    // An offscreen surface has to be created on the GUI thread on some platforms, which release
    // has ensured by now.
    QOffscreenSurface surface(context->screen());
    surface.setFormat(context->format());
    surface.create();
    if (!context->makeCurrent(&surface))
        qCDebug(lcScene) << "Mesh buffers freed without their context current";
    position.destroy();
    normal.destroy();
    color.destroy();
    picked.destroy();
    context->doneCurrent();
    // Gives the caller back the context it had current, as this may run in the middle of its GL
    // work.
    if (current && previousSurface)
        current->makeCurrent(previousSurface);
}

}  // namespace detail
