/*
 * Keeps one framebuffer between passes: bind() reuses it while size and context match, and
 * otherwise drops it through release() and makes a new one.
 */
#include "view/detail/OrvoPickTarget.h"

#include "scene/detail/OrvoContextScope.h"
#include "view/detail/OrvoViewLog.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

namespace detail {

OrvoPickTarget::OrvoPickTarget() = default;

OrvoPickTarget::~OrvoPickTarget()
{
    release();
}

QOpenGLFramebufferObject* OrvoPickTarget::bind(const QSize& deviceSize)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    // m_owner turns null when its context is destroyed, so a framebuffer left from a dead context
    // also fails this test once another context is current.
    if (m_framebuffer && (m_framebuffer->size() != deviceSize || m_owner != context))
        release();
    if (!m_framebuffer && context && !deviceSize.isEmpty()) {
        // The format keeps its default of no multisampling, since glReadPixels cannot read a
        // multisampled framebuffer directly.
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(deviceSize, format);
        m_owner = context;
    }
    if (m_framebuffer && m_framebuffer->isValid() && m_framebuffer->bind()) {
        m_failureLogged = false;
        return m_framebuffer.get();
    }
    if (!m_failureLogged) {
        qCWarning(lcView) << "no pick framebuffer of" << deviceSize << "; picks miss until one can be made";
        m_failureLogged = true;
    }
    // An invalid framebuffer would leave the window's own pixels to be read.
    release();
    return nullptr;
}

void OrvoPickTarget::release()
{
    if (!m_framebuffer)
        return;
    // Framebuffer objects are not shared between contexts, so the scope must still be open when
    // the framebuffer is deleted.
    OrvoContextScope scope(m_owner.data());
    m_framebuffer.reset();
}

}  // namespace detail
