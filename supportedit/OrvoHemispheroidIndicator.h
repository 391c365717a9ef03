#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QVector3D>

// The support-edit marker: a closed half sphere of radius 1 standing on the
// plane z = 0, dome towards +Z. Drawn with the program and "color" in force.
class OrvoHemispheroidIndicator : public OrvoDrawable
{
public:
    OrvoHemispheroidIndicator();
    ~OrvoHemispheroidIndicator() override;

    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void draw(const OrvoRenderInfo& info) override;

    const QList<QVector3D>& getVertices() const { return m_vertices; }

private:
    void appendDome(int rings, int segments);
    void appendBase(int segments);

    QList<QVector3D> m_vertices;
    detail::OrvoGadgetBuffer m_vertexBuffer;
    bool m_needsUpload = true;
    bool m_visible = false;
};

using spOrvoHemispheroidIndicator = QSharedPointer<OrvoHemispheroidIndicator>;
