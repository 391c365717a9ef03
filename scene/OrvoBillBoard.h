#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/OrvoStateSet.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QImage>
#include <QList>
#include <QMatrix4x4>
#include <QVector2D>
#include <QVector3D>

class QOpenGLShaderProgram;

// A textured square that always faces the viewer, anchored at a point, with
// a normal and a hovered image, a scale, a fixed offset in its own plane and
// a drag offset. Drawn and picked only while both shown and active.
class OrvoBillBoard : public OrvoDrawable
{
public:
    static constexpr float kDefaultHalfSize = 5.0f;

    OrvoBillBoard();
    ~OrvoBillBoard() override;

    void accept(OrvoNodeVistor& nv) override;

    void setImage(const QImage& image) { m_image = image; }
    void setHoverImage(const QImage& image) { m_hoverImage = image; }
    // Replaces the corners; buffers already filled keep the old square.
    void setSize(float halfSize);
    // Texture of the normal image, blending on, depth test off.
    void buildStateSet();
    // Swaps the texture for the hover image (or back to the normal one).
    void setHovered(bool hovered);

    void setPosition(const QVector3D& position) { m_position = position; }
    const QVector3D& getPosition() const { return m_position; }
    void setOffset(const QVector3D& offset) { m_offset = offset; }
    void setScale(float scale) { m_scale = scale; }
    float getScale() const { return m_scale; }
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    void setShown(bool shown) { m_shown = shown; }
    bool isShown() const { return m_shown; }
    void setProjectorMatrix(const QMatrix4x4& matrix) { m_projectorMatrix = matrix; }

    // Turns the model-view so that the square faces the screen at its
    // position, moved by the drag, scaled, then moved by the offset; always true.
    bool computeMatrix(QMatrix4x4& modelView);
    const QMatrix4x4& getWorldMatrix() const { return m_worldMatrix; }

    // Pointer positions with y from the bottom of the view.
    void beginDrag(int x, int y);
    void dragTo(int x, int y);
    void clearDrag();
    const QVector3D& getDragOffset() const { return m_dragOffset; }

    void draw(const OrvoRenderInfo& info) override;
    // The square alone, for the picking pass: no texture, no state.
    void drawPick(QOpenGLShaderProgram* program);

    const QList<QVector3D>& getVertices() const { return m_vertices; }
    const spOrvoStateSet& getBillboardStateSet() const { return m_stateSet; }

private:
    bool visibleNow() const { return m_shown && m_active; }
    bool fillPositions();
    QVector3D projectOnPlane(int x, int y) const;

    QList<QVector3D> m_vertices;
    QList<QVector2D> m_texCoords;
    detail::OrvoGadgetBuffer m_positionBuffer;
    detail::OrvoGadgetBuffer m_texCoordBuffer;
    spOrvoStateSet m_stateSet;
    QVector3D m_position;
    QVector3D m_offset;
    QVector3D m_dragStart;
    QVector3D m_dragOffset;
    QMatrix4x4 m_worldMatrix;
    QMatrix4x4 m_projectorMatrix;
    QImage m_image;
    QImage m_hoverImage;
    bool m_positionsUploaded = false;
    bool m_texCoordsUploaded = false;
    bool m_shown = false;
    bool m_active = false;
    float m_scale = 1.0f;
};

using spOrvoBillBoard = QSharedPointer<OrvoBillBoard>;
