#pragma once

#include "scene/OrvoProgram.h"

#include <QPointer>
#include <QString>

#include <qopengl.h>

class QOpenGLContext;

namespace detail {

// The program attribute of a drawable made outside any GL context: the
// program is linked from its two sources when the render state first
// applies it (the view's context is current then), again in a context of
// another share group, and freed with its own context current, also when it
// dies outside a paint. A program that fails to link is not tried again.
class OrvoLinkOnUseProgram : public OrvoProgram
{
public:
    OrvoLinkOnUseProgram(const QString& vertex, const QString& fragment);
    ~OrvoLinkOnUseProgram() override;
    OrvoLinkOnUseProgram(const OrvoLinkOnUseProgram&) = delete;
    OrvoLinkOnUseProgram& operator=(const OrvoLinkOnUseProgram&) = delete;

    void apply(OrvoRenderSceneVistor& state) override;
    // 0 until linked.
    GLuint programId() const;

private:
    bool ensureLinked();
    void release();

    QString m_vertex;
    QString m_fragment;
    QPointer<QOpenGLContext> m_owner;
    bool m_failed = false;
};

}  // namespace detail
