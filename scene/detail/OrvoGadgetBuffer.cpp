/*
 * Wraps one GL buffer that is created on first use and remembers the context it was made in, so
 * that destruction can return to that context or one sharing with it. allocate() and write() leave
 * the buffer unbound; mapForWrite() leaves it bound on success, and unmap() must follow to release
 * it.
 */
#include "scene/detail/OrvoGadgetBuffer.h"

#include "scene/detail/OrvoContextScope.h"

#include <QOpenGLContext>

namespace detail {

OrvoGadgetBuffer::OrvoGadgetBuffer(QOpenGLBuffer::Type type, QOpenGLBuffer::UsagePattern usage)
    : m_buffer(type)
{
    m_buffer.setUsagePattern(usage);
}

OrvoGadgetBuffer::~OrvoGadgetBuffer()
{
    destroy();
}

bool OrvoGadgetBuffer::ensureCreated()
{
    if (m_buffer.isCreated())
        return true;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (!current || !m_buffer.create())
        return false;
    m_owner = current;
    return true;
}

bool OrvoGadgetBuffer::allocate(const void* data, int bytes)
{
    if (!ensureCreated() || !m_buffer.bind())
        return false;
    m_buffer.allocate(data, bytes);
    m_bytes = bytes;
    m_buffer.release();
    return true;
}

bool OrvoGadgetBuffer::write(const void* data, int bytes)
{
    // Data that fits reuses the storage: after 400 bytes were allocated, 100 overwrite its start
    // and 500 allocate anew.
    if (!m_buffer.isCreated() || bytes > m_bytes)
        return allocate(data, bytes);
    if (!m_buffer.bind())
        return false;
    m_buffer.write(0, data, bytes);
    m_buffer.release();
    return true;
}

void* OrvoGadgetBuffer::mapForWrite(int bytes)
{
    if (!ensureCreated() || !m_buffer.bind())
        return nullptr;
    m_buffer.allocate(bytes);
    m_bytes = bytes;
    void* data = m_buffer.map(QOpenGLBuffer::WriteOnly);
    if (!data)
        m_buffer.release();
    return data;
}

bool OrvoGadgetBuffer::unmap()
{
    const bool ok = m_buffer.unmap();
    m_buffer.release();
    // False means GL lost the mapped contents, and the data must be written again.
    return ok;
}

void OrvoGadgetBuffer::destroy()
{
    if (!m_buffer.isCreated())
        return;
    // Without its owner the share group is gone and Qt has dropped the name.
    OrvoContextScope scope(m_owner.data());
    m_buffer.destroy();
    m_bytes = 0;
}

}  // namespace detail
