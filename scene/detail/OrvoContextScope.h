#pragma once

#include <QOffscreenSurface>
#include <QPointer>

#include <memory>

class QOpenGLContext;
class QSurface;

namespace detail {

// Makes the given context current for the scope's life when another (or none)
// is, so GL objects are freed in the context that made them; the previous
// context is current again afterwards. False from isCurrent when the context
// is gone or cannot be made current.
class OrvoContextScope
{
public:
    explicit OrvoContextScope(QOpenGLContext* context);
    ~OrvoContextScope();
    OrvoContextScope(const OrvoContextScope&) = delete;
    OrvoContextScope& operator=(const OrvoContextScope&) = delete;

    bool isCurrent() const { return m_current; }

private:
    QPointer<QOpenGLContext> m_context;
    QPointer<QOpenGLContext> m_previous;
    QSurface* m_previousSurface = nullptr;
    std::unique_ptr<QOffscreenSurface> m_surface;
    bool m_current = false;
    bool m_switched = false;
};

}  // namespace detail
