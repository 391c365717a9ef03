#pragma once

#include <QPointer>
#include <QSize>

#include <memory>

class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace detail {

// The offscreen framebuffer of the pick passes: one, with a depth buffer, of
// the view's size in device pixels; made on first use, remade when the size
// changes, freed in the context that made it.
class OrvoPickTarget
{
public:
    OrvoPickTarget();
    ~OrvoPickTarget();
    OrvoPickTarget(const OrvoPickTarget&) = delete;
    OrvoPickTarget& operator=(const OrvoPickTarget&) = delete;

    // Binds the framebuffer of the size; null when none can be made or bound,
    // which is logged once until one can be made again.
    QOpenGLFramebufferObject* bind(const QSize& deviceSize);
    void release();

private:
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    QPointer<QOpenGLContext> m_owner;
    bool m_failureLogged = false;
};

}  // namespace detail
