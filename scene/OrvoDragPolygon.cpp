/*
 * Sends the world points to the vertex buffer at each visible draw and draws them in one call.
 * Clearing empties both point lists but leaves the mask, the mode and the visibility as they are.
 */
#include "scene/OrvoDragPolygon.h"

#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoSceneLog.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

OrvoDragPolygon::OrvoDragPolygon() = default;
OrvoDragPolygon::~OrvoDragPolygon() = default;

void OrvoDragPolygon::clear()
{
    m_screenPoints.clear();
    m_worldPoints.clear();
}

QImage OrvoDragPolygon::getMask() const
{
    qCDebug(lcScene) << "ttttttttt" << m_mask.width() << m_mask.height();
    return m_mask;
}

void OrvoDragPolygon::draw(const OrvoRenderInfo& info)
{
    if (!m_visible || m_worldPoints.isEmpty())
        return;
    // The points are written every time, so no change flag is needed; a failed write skips the
    // draw.
    if (!m_vertexBuffer.write(m_worldPoints.constData(), int(m_worldPoints.size() * sizeof(QVector3D))))
        return;
    detail::OrvoAttributeScope position(info.program, "a_position", m_vertexBuffer, 3);
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glLineWidth(2.0f);
    // The strip does not run back to the first point, while the fan has that point in every
    // triangle.
    f->glDrawArrays(m_drawMode == Filled ? GL_TRIANGLE_FAN : GL_LINE_STRIP, 0, GLsizei(m_worldPoints.size()));
}
