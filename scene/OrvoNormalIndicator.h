#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QVector3D>

// An arrow one unit long along +Z (square shaft, pyramid head) that the view
// places on the surface under the pointer.
class OrvoNormalIndicator : public OrvoDrawable
{
public:
    OrvoNormalIndicator();
    ~OrvoNormalIndicator() override;

    void setVisible(bool visible) { m_visible = visible; }
    void draw(const OrvoRenderInfo& info) override;

    const QList<QVector3D>& getVertices() const { return m_vertices; }

private:
    QList<QVector3D> m_vertices;
    detail::OrvoGadgetBuffer m_vertexBuffer;
    bool m_needsUpload = true;
    bool m_visible = false;
};

using spOrvoNormalIndicator = QSharedPointer<OrvoNormalIndicator>;
