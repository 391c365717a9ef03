#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QString>
#include <QVector3D>

// The support-edit marker: a half sphere standing on the plane z = 0, dome
// towards +Z, read from the built-in mesh; a resource that cannot be used
// gives an arrow along +Z instead. Drawn with the program and "color" in
// force.
class OrvoHemispheroidIndicator : public OrvoDrawable
{
public:
    // The built-in mesh.
    static const QString kMeshResource;

    OrvoHemispheroidIndicator();
    // The mesh of a binary STL file; for the tests of unusable files.
    explicit OrvoHemispheroidIndicator(const QString& meshFile);
    ~OrvoHemispheroidIndicator() override;

    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void draw(const OrvoRenderInfo& info) override;

    // Three vertices per triangle, in mm.
    const QList<QVector3D>& getVertices() const { return m_vertices; }

private:
    bool loadMesh(const QString& file);
    void appendArrow();

    QList<QVector3D> m_vertices;
    detail::OrvoGadgetBuffer m_vertexBuffer;
    bool m_needsUpload = true;
    bool m_visible = false;
};

using spOrvoHemispheroidIndicator = QSharedPointer<OrvoHemispheroidIndicator>;
