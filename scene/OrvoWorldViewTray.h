#pragma once

#include "scene/OrvoBoundingBox.h"
#include "scene/OrvoDrawable.h"
#include "scene/OrvoStateSet.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QList>
#include <QVector3D>

// The printer's build volume: volume edges, floor outline and grid, the
// printable border with its centre cross, an optional centre frame, the filled
// floor and translucent walls on the sides the scene sticks out through.
// Built on the CPU as one point list in one buffer; each part is a range of it
// drawn under its own style. Its bound is the empty bound.
class OrvoWorldViewTray : public OrvoDrawable
{
public:
    // Section starts, as indices into getVertices().
    enum Section {
        BorderStart,
        FloorStart,
        PosXWallStart,
        NegXWallStart,
        PosYWallStart,
        NegYWallStart,
        TopStart,
        FloorLinesStart,
        CentreFrameStart,
        TopEnd,
        SectionCount
    };
    enum Wall { NegXWall, PosXWall, NegYWall, PosYWall, TopWall, WallCount };

    static constexpr float kCentreFrameHalfWidth = 35.0f;
    static constexpr float kCentreFrameHalfDepth = 30.0f;

    OrvoWorldViewTray();
    ~OrvoWorldViewTray() override;

    OrvoWorldViewTray& setSize(const QVector3D& size);
    OrvoWorldViewTray& setMarginX(float margin);
    OrvoWorldViewTray& setMarginY(float margin);
    OrvoWorldViewTray& setGridSpacing(float spacing);
    // Does nothing unless size, margins and spacing are all above 0.
    void rebuild();
    // Stores the bound of all models and lights the walls it crosses.
    void setSceneBound(const OrvoBoundingBox& bound);
    void draw(const OrvoRenderInfo& info) override;

    // Written directly by the view.
    bool centreFrameVisible = false;

    const QList<QVector3D>& getVertices() const { return m_vertices; }
    int sectionStart(Section section) const { return m_sections[section]; }
    bool isWallLit(Wall wall) const { return m_walls[wall]; }
    const OrvoBoundingBox& getSceneBound() const { return m_sceneBound; }

private:
    void addLine(const QVector3D& a, const QVector3D& b);
    void addGrid();
    void updateWalls();
    void drawRange(GLenum mode, int first, int end) const;

    float m_gridSpacing = -1.0f;
    float m_marginX = -1.0f;
    float m_marginY = -1.0f;
    QVector3D m_size{-1.0f, -1.0f, -1.0f};
    QList<QVector3D> m_vertices;
    detail::OrvoGadgetBuffer m_vertexBuffer;
    spOrvoStateSet m_edgeStyle;
    spOrvoStateSet m_floorLineStyle;
    spOrvoStateSet m_borderStyle;
    spOrvoStateSet m_centreFrameStyle;
    spOrvoStateSet m_floorStyle;
    spOrvoStateSet m_wallStyle;
    OrvoBoundingBox m_sceneBound;
    int m_sections[SectionCount] = {};
    bool m_needsUpload = false;
    bool m_walls[WallCount] = {};
};

using spOrvoWorldViewTray = QSharedPointer<OrvoWorldViewTray>;
