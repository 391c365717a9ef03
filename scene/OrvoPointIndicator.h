#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QString>
#include <QVector3D>

// Small solid marker shaped like a support joint, shown at a picked point.
// Its bound is the empty bound, so it never enlarges the scene.
class OrvoPointIndicator : public OrvoDrawable
{
public:
    static constexpr float kMarkerScale = 0.3f;

    // Reads the marker mesh from the binary STL at the path (the built-in
    // joint by default); a missing or damaged file gives the built-in shape.
    explicit OrvoPointIndicator(const QString& meshPath = QStringLiteral(":/Resources/SUPPORT_Joint.stl"));
    ~OrvoPointIndicator() override;

    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void draw(const OrvoRenderInfo& info) override;

    // Three positions per triangle.
    const QList<QVector3D>& getVertices() const { return m_vertices; }

    // The triangle soup of a binary STL scaled by kMarkerScale, or the
    // built-in post-and-pyramid when the file cannot be read or is too short.
    static QList<QVector3D> loadMarkerMesh(const QString& path);
    static QList<QVector3D> builtInShape();

private:
    QList<QVector3D> m_vertices;
    detail::OrvoGadgetBuffer m_vertexBuffer;
    bool m_uploadNeeded = true;
    bool m_visible = false;
};

using spOrvoPointIndicator = QSharedPointer<OrvoPointIndicator>;
