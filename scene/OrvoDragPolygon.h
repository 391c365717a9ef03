#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QVector3D>

// A free-hand polygon in window and world coordinates with a mask image,
// drawn as a filled fan or as an outline.
class OrvoDragPolygon : public OrvoDrawable
{
public:
    enum DrawMode { Outline = 0, Filled = 1 };

    OrvoDragPolygon();
    ~OrvoDragPolygon() override;

    void clear();
    QImage getMask() const;
    // 1 fills, anything else outlines.
    void setDrawMode(int mode) { m_drawMode = mode; }
    int getDrawMode() const { return m_drawMode; }
    void setVisible(bool visible) { m_visible = visible; }
    void draw(const OrvoRenderInfo& info) override;

    const QList<QVector3D>& getWorldPoints() const { return m_worldPoints; }
    const QList<QPoint>& getScreenPoints() const { return m_screenPoints; }

private:
    QList<QVector3D> m_worldPoints;
    QList<QPoint> m_screenPoints;
    detail::OrvoGadgetBuffer m_vertexBuffer{QOpenGLBuffer::VertexBuffer, QOpenGLBuffer::DynamicDraw};
    bool m_visible = false;
    QImage m_mask;
    int m_drawMode = Filled;
};

using spOrvoDragPolygon = QSharedPointer<OrvoDragPolygon>;
