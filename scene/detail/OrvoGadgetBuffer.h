#pragma once

#include <QOpenGLBuffer>
#include <QPointer>

class QOpenGLContext;

namespace detail {

// One GL buffer of a gadget or layer drawable. It is made in the context
// current at the first upload (the view's, on the GUI thread) and freed with
// that context current, also when the drawable dies outside a paint.
class OrvoGadgetBuffer
{
public:
    explicit OrvoGadgetBuffer(QOpenGLBuffer::Type type = QOpenGLBuffer::VertexBuffer,
                              QOpenGLBuffer::UsagePattern usage = QOpenGLBuffer::StaticDraw);
    ~OrvoGadgetBuffer();
    OrvoGadgetBuffer(const OrvoGadgetBuffer&) = delete;
    OrvoGadgetBuffer& operator=(const OrvoGadgetBuffer&) = delete;

    // Replaces the whole store with the bytes, creating the buffer first.
    // False without a current context.
    bool allocate(const void* data, int bytes);
    // Writes at offset 0 in place when the bytes fit the store, otherwise
    // reallocates: a write never runs past the store.
    bool write(const void* data, int bytes);
    void destroy();
    // Sizes the store and maps it for writing; null on failure. The caller
    // fills exactly `bytes` and calls unmap.
    void* mapForWrite(int bytes);
    bool unmap();

    bool isCreated() const { return m_buffer.isCreated(); }
    // Bytes the store holds.
    int byteSize() const { return m_bytes; }
    bool bind() { return m_buffer.bind(); }
    void release() { m_buffer.release(); }
    QOpenGLBuffer::Type type() const { return m_buffer.type(); }
    GLuint bufferId() const { return m_buffer.bufferId(); }

private:
    bool ensureCreated();

    QOpenGLBuffer m_buffer;
    QPointer<QOpenGLContext> m_owner;
    int m_bytes = 0;
};

}  // namespace detail
