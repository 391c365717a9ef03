#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/OrvoStateSet.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QVector2D>
#include <QVector3D>

// Orientation labels of the tray: "FRONT" flat on the floor outside the +Y
// edge and an arrowhead with "X" outside the +X edge, textured triangles whose
// size follows the label scale.
class OrvoViewTrayIndicator : public OrvoDrawable
{
public:
    static constexpr int kLabelPoints = 6;
    static constexpr int kArrowPoints = 3;

    OrvoViewTrayIndicator();
    ~OrvoViewTrayIndicator() override;

    OrvoViewTrayIndicator& setSize(const QVector3D& size);
    OrvoViewTrayIndicator& setLabelScale(float scale);
    // Refills the nine points from the size and the scale.
    void rebuild();
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void draw(const OrvoRenderInfo& info) override;

    const QList<QVector3D>& getVertices() const { return m_vertices; }
    const QList<QVector2D>& getTexCoords() const { return m_texCoords; }
    const spOrvoStateSet& xLabelStyle() const { return m_xStyle; }
    const spOrvoStateSet& frontLabelStyle() const { return m_frontStyle; }

    // The 400 x 100 label picture: white text on the floor grey.
    static QImage labelImage(const QString& text, bool halfTurn);

private:
    QList<QVector3D> m_vertices;
    QList<QVector2D> m_texCoords;
    detail::OrvoGadgetBuffer m_vertexBuffer;
    detail::OrvoGadgetBuffer m_texCoordBuffer;
    spOrvoStateSet m_xStyle;
    spOrvoStateSet m_frontStyle;
    QVector3D m_size;
    float m_labelScale = 0.0f;
    bool m_needsUpload = true;
    bool m_visible = false;
};

using spOrvoViewTrayIndicator = QSharedPointer<OrvoViewTrayIndicator>;
