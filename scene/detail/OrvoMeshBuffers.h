#pragma once

#include <QList>
#include <QOpenGLBuffer>
#include <QPointer>
#include <QSharedPointer>
#include <QVector4D>

#include <future>
#include <memory>

class QOpenGLContext;
class QOpenGLShaderProgram;

namespace detail {

// The four vertex buffers of a mesh drawable, shared by its copies. The last
// copy to let go frees them on the GUI thread with the owning context current,
// whichever thread drops the last reference.
class OrvoMeshBuffers
{
public:
    static std::shared_ptr<OrvoMeshBuffers> create();

    OrvoMeshBuffers(const OrvoMeshBuffers&) = delete;
    OrvoMeshBuffers& operator=(const OrvoMeshBuffers&) = delete;

    // Creates the buffer objects on first use in the current context; later
    // calls keep them. False without a current context.
    bool ensureCreated();
    bool isCreated() const { return created; }
    QOpenGLContext* owningContext() const { return owner.data(); }

    QOpenGLBuffer position{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer normal{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer color{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer picked{QOpenGLBuffer::VertexBuffer};
    // Allocates the position and normal storage in the current context, which
    // shares with `viewContext`, the owner from then on (see OrvoBufferReserver).
    void reserveStorage(int positionBytes, int normalBytes, QOpenGLContext* viewContext);
    // Waits for a queued reservation; the buffers are the caller's afterwards.
    void awaitReservation();
    // True once for storage of `bytes` reserved ahead: the fill then maps it
    // without allocating. A later fill allocates as usual.
    bool takeReservedPosition(int bytes) { return takeReserved(reservedPositionBytes, bytes); }
    bool takeReservedNormal(int bytes) { return takeReserved(reservedNormalBytes, bytes); }
    std::shared_future<void> reservation;

    // Set when the normal buffer holds PackedNormal entries, which also carry
    // the picked flags (the picked buffer then stays empty); else three floats.
    bool packedNormals = false;
    // Entries each buffer holds; draws never read past them.
    int positionCount = 0;
    int normalCount = 0;
    int colorCount = 0;
    int pickedCount = 0;
    // Colours the colour buffer is still to take: only programs that read
    // a_color need it, so it is filled at their first draw.
    QSharedPointer<QList<QVector4D>> pendingColors;

    // Feeds the program's a_position, a_normal, a_color (and a_picked when
    // asked) from the buffers that hold at least `count` entries; returns
    // how many it enabled, their locations in `enabled`.
    int bindAttributes(QOpenGLShaderProgram* program, int count, bool withPicked, int (&enabled)[4]);
    static void releaseAttributes(QOpenGLShaderProgram* program, const int (&enabled)[4], int enabledCount);

    // Number of buffer sets alive, for tests that check nothing leaks.
    static int liveCount();

private:
    OrvoMeshBuffers();
    ~OrvoMeshBuffers();
    static void release(OrvoMeshBuffers* buffers);
    static bool takeReserved(int& reserved, int bytes);
    void destroyInOwningContext();

    QPointer<QOpenGLContext> owner;
    bool created = false;
    int reservedPositionBytes = 0;
    int reservedNormalBytes = 0;
};

}  // namespace detail
