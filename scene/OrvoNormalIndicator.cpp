#include "scene/OrvoNormalIndicator.h"

#include "scene/detail/OrvoAttributeScope.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

OrvoNormalIndicator::OrvoNormalIndicator()
{
    const float s = 0.1f, h = 0.2f, top = 0.7f;
    const QVector3D apex(0, 0, 1);
    m_vertices = {
        {s, s, 0}, {s, -s, 0}, {-s, -s, 0},
        {-s, -s, 0}, {-s, s, 0}, {s, s, 0},
        {-s, s, top}, {-s, s, 0}, {-s, -s, 0},
        {-s, -s, 0}, {-s, -s, top}, {-s, s, top},
        {s, s, top}, {s, s, 0}, {-s, s, 0},
        {-s, s, 0}, {-s, s, top}, {s, s, top},
        {s, s, 0}, {s, s, top}, {s, -s, top},
        {s, -s, top}, {s, -s, 0}, {s, s, 0},
        {s, -s, 0}, {s, -s, top}, {-s, -s, top},
        {-s, -s, top}, {-s, -s, 0}, {s, -s, 0},
        {s, s, top}, {-s, s, top}, {-s, -s, top},
        {-s, -s, top}, {s, -s, top}, {s, s, top},
        {-h, h, top}, apex, {h, h, top},
        {h, h, top}, apex, {h, -h, top},
        {h, -h, top}, apex, {-h, -h, top},
        {-h, -h, top}, apex, {-h, h, top},
    };
}

OrvoNormalIndicator::~OrvoNormalIndicator() = default;

void OrvoNormalIndicator::draw(const OrvoRenderInfo& info)
{
    if (!m_visible)
        return;
    if (m_needsUpload) {
        if (!m_vertexBuffer.allocate(m_vertices.constData(), int(m_vertices.size() * sizeof(QVector3D))))
            return;
        m_needsUpload = false;
    }
    detail::OrvoAttributeScope position(info.program, "a_position", m_vertexBuffer, 3);
    if (position.isBound())
        QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_vertices.size()));
}
