/*
 * Switches to the wanted context through an offscreen surface and back again. When the current
 * context already shares with the wanted one, nothing is switched, since shared objects such as
 * buffers can be freed there too, and the destructor then has nothing to restore.
 */
#include "scene/detail/OrvoContextScope.h"

#include <QOpenGLContext>

namespace detail {

OrvoContextScope::OrvoContextScope(QOpenGLContext* context)
    : m_context(context)
{
    if (!context)
        return;
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (current && QOpenGLContext::areSharing(current, context)) {
        m_current = true;
        return;
    }
    m_previous = current;
    m_previousSurface = current ? current->surface() : nullptr;
    m_surface = std::make_unique<QOffscreenSurface>(context->screen());
    m_surface->setFormat(context->format());
    m_surface->create();
    m_current = context->makeCurrent(m_surface.get());
    // Set even if makeCurrent failed, so the previous context is restored in that case as well.
    m_switched = true;
}

OrvoContextScope::~OrvoContextScope()
{
    if (!m_switched)
        return;
    if (m_context)
        m_context->doneCurrent();
    if (m_previous && m_previousSurface)
        m_previous->makeCurrent(m_previousSurface);
}

}  // namespace detail
