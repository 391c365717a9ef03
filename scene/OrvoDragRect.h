#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QMatrix4x4>
#include <QPoint>
#include <QRect>
#include <QVector3D>

// The rubber band of a drag selection: a filled quad on the near plane from
// two opposite window corners (GL window coordinates, y from the bottom).
class OrvoDragRect : public OrvoDrawable
{
public:
    OrvoDragRect();
    ~OrvoDragRect() override;

    OrvoDragRect& setStart(const QPoint& start);
    OrvoDragRect& setEnd(const QPoint& end);
    OrvoDragRect& setProjection(const QMatrix4x4& projection);
    OrvoDragRect& setViewport(const QRect& viewport);
    // Unprojects the four corners again.
    void update();
    void setVisible(bool visible) { m_visible = visible; }
    void draw(const OrvoRenderInfo& info) override;

    const QList<QVector3D>& getVertices() const { return m_vertices; }

private:
    QList<QVector3D> m_vertices;
    QPoint m_start;
    QPoint m_end;
    QMatrix4x4 m_projection;
    QRect m_viewport;
    // Sized at the first draw and rewritten in place; grows with the points.
    detail::OrvoGadgetBuffer m_vertexBuffer{QOpenGLBuffer::VertexBuffer, QOpenGLBuffer::DynamicDraw};
    bool m_needsUpload = true;
    bool m_visible = false;
};

using spOrvoDragRect = QSharedPointer<OrvoDragRect>;
