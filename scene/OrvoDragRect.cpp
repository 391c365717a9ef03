/*
 * Turns two dragged window corners into four points and draws them as one quad. The setters only
 * store their values, so update must follow them to rebuild the points and mark them for upload.
 * The next visible draw then sends them to the buffer.
 */
#include "scene/OrvoDragRect.h"

#include "scene/detail/OrvoAttributeScope.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>

OrvoDragRect::OrvoDragRect() = default;
OrvoDragRect::~OrvoDragRect() = default;

OrvoDragRect& OrvoDragRect::setStart(const QPoint& start)
{
    m_start = start;
    return *this;
}

OrvoDragRect& OrvoDragRect::setEnd(const QPoint& end)
{
    m_end = end;
    return *this;
}

OrvoDragRect& OrvoDragRect::setProjection(const QMatrix4x4& projection)
{
    m_projection = projection;
    return *this;
}

OrvoDragRect& OrvoDragRect::setViewport(const QRect& viewport)
{
    m_viewport = viewport;
    return *this;
}

void OrvoDragRect::update()
{
    m_vertices.clear();
    const float xs = float(m_start.x()), ys = float(m_start.y());
    const float xe = float(m_end.x()), ye = float(m_end.y());
    // Left as identity, so unproject undoes m_projection alone and the points lie in the space
    // that matrix maps from.
    const QMatrix4x4 modelView;
    // The corners go round the outline so that the quad does not cross itself: (10, 20) and (50,
    // 60) give (10, 20), (50, 20), (50, 60), (10, 60).
    for (const QVector3D& corner : {QVector3D(xs, ys, 0), QVector3D(xe, ys, 0), QVector3D(xe, ye, 0),
                                    QVector3D(xs, ye, 0)})
        m_vertices.append(corner.unproject(modelView, m_projection, m_viewport));
    m_needsUpload = true;
}

void OrvoDragRect::draw(const OrvoRenderInfo& info)
{
    if (!m_visible || m_vertices.isEmpty())
        return;
    if (m_needsUpload) {
        // Rewrites in place when the points fit, else reallocates: never past the store.
        if (!m_vertexBuffer.write(m_vertices.constData(), int(m_vertices.size() * sizeof(QVector3D))))
            return;
        // Cleared only after a successful write, so a failed one is tried again at the next draw.
        m_needsUpload = false;
    }
    const int count = m_vertexBuffer.byteSize() / int(sizeof(QVector3D));
    detail::OrvoAttributeScope position(info.program, "a_position", m_vertexBuffer, 3);
    if (position.isBound())
        QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_QUADS, 0, std::min(count, int(m_vertices.size())));
}
