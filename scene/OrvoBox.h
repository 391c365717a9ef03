#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

// Wire box around the selection: 24 lines, four per face. Colour, width and
// program come from the node's state set.
class OrvoBox : public OrvoDrawable
{
public:
    OrvoBox();
    ~OrvoBox() override;

    OrvoBox& setMin(const QVector3D& minimum);
    OrvoBox& setMax(const QVector3D& maximum);
    // Refills the lines from the corners.
    void rebuild();
    // Empties the corners and the lines, which hides the box.
    void reset();
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void draw(const OrvoRenderInfo& info) override;

    const QVector3D& getMin() const { return m_min; }
    const QVector3D& getMax() const { return m_max; }
    const QList<QVector3D>& getVertices() const { return *m_vertices; }

private:
    QVector3D m_min;
    QVector3D m_max;
    QSharedPointer<QList<QVector3D>> m_vertices;
    detail::OrvoGadgetBuffer m_vertexBuffer;
    bool m_needsUpload = true;
    bool m_visible = false;
};

using spOrvoBox = QSharedPointer<OrvoBox>;
