/*
 * Builds the printer's build volume as one vertex list and draws it as consecutive ranges: lines
 * first, then the floor quad, then translucent walls. The setters only store values; rebuild lays
 * out the points and records where each section starts, and draw uploads the list once and cuts it
 * up by those starts. A wall or the top appears only while the scene bound reaches beyond it,
 * which is worked out anew after each successful rebuild and each new bound.
 */
#include "scene/OrvoWorldViewTray.h"

#include "scene/BlendFunc.h"
#include "scene/CullFace.h"
#include "scene/LineWidth.h"
#include "scene/PolygonOffset.h"
#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoStyledDraw.h"

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

spOrvoStateSet lineStyle(float width, const QVector4D& color)
{
    spOrvoStateSet style = detail::colorStyle(color);
    style->setAttribute(QSharedPointer<LineWidth>::create(width));
    return style;
}

}  // namespace

OrvoWorldViewTray::OrvoWorldViewTray()
    : m_edgeStyle(lineStyle(1.0f, QVector4D(0.61f, 0.81f, 0.9f, 1.0f)))
    , m_floorLineStyle(lineStyle(1.0f, QVector4D(0.6f, 0.6f, 0.6f, 1.0f)))
    , m_borderStyle(lineStyle(1.5f, QVector4D(0.72f, 0.72f, 0.72f, 1.0f)))
    , m_centreFrameStyle(lineStyle(1.5f, QVector4D(0.72f, 0.72f, 0.72f, 1.0f)))
    , m_floorStyle(detail::colorStyle(QVector4D(0.42745f, 0.42745f, 0.42745f, 1.0f)))
    , m_wallStyle(detail::colorStyle(QVector4D(0.72f, 0.72f, 0.72f, 0.4f)))
{
    // The floor quad faces up, so culling its back lets the view from below pass through it.
    m_floorStyle->setAttribute(QSharedPointer<CullFace>::create(GL_BACK));
    // Pushes the floor slightly back in depth, so that the grid and border lines in the same plane
    // are not hidden by it in places.
    m_floorStyle->setAttribute(QSharedPointer<PolygonOffset>::create(1.0f, 1.0f));
    m_floorStyle->setMode(GL_CULL_FACE, OrvoStateAttribute::ON);
    m_floorStyle->setMode(GL_POLYGON_OFFSET_FILL, OrvoStateAttribute::ON);
    m_wallStyle->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    // The same offset keeps the volume edges visible where they run along a wall.
    m_wallStyle->setAttribute(QSharedPointer<PolygonOffset>::create(1.0f, 1.0f));
    m_wallStyle->setMode(GL_BLEND, OrvoStateAttribute::ON);
    m_wallStyle->setMode(GL_POLYGON_OFFSET_FILL, OrvoStateAttribute::ON);
}

OrvoWorldViewTray::~OrvoWorldViewTray() = default;

// Takes effect with the next rebuild; until then the old points stay, as with the margins and the
// spacing.
OrvoWorldViewTray& OrvoWorldViewTray::setSize(const QVector3D& size)
{
    m_size = size;
    return *this;
}

OrvoWorldViewTray& OrvoWorldViewTray::setMarginX(float margin)
{
    m_marginX = margin;
    return *this;
}

OrvoWorldViewTray& OrvoWorldViewTray::setMarginY(float margin)
{
    m_marginY = margin;
    return *this;
}

OrvoWorldViewTray& OrvoWorldViewTray::setGridSpacing(float spacing)
{
    m_gridSpacing = spacing;
    return *this;
}

void OrvoWorldViewTray::addLine(const QVector3D& a, const QVector3D& b)
{
    m_vertices << a << b;
}

// Steps outwards from the centre in both directions, so the grid is symmetric whatever the size.
// With width 256, margin 3 and spacing 10 the X lines stand at 138 to 248 and at 118 down to 8,
// twelve on each side. The centre lines themselves belong to the border section.
void OrvoWorldViewTray::addGrid()
{
    const float w = m_size.x();
    const float d = m_size.y();
    const float s = m_gridSpacing;
    const float mx = m_marginX;
    const float my = m_marginY;
    // Strict tests on a running float: no line on the border or the centre.
    for (float x = w / 2 + s; x < w - mx; x += s)
        addLine(QVector3D(x, my, 0), QVector3D(x, d - my, 0));
    for (float x = w / 2 - s; x > mx; x -= s)
        addLine(QVector3D(x, my, 0), QVector3D(x, d - my, 0));
    for (float y = d / 2 + s; y < d - my; y += s)
        addLine(QVector3D(mx, y, 0), QVector3D(w - mx, y, 0));
    for (float y = d / 2 - s; y > my; y -= s)
        addLine(QVector3D(mx, y, 0), QVector3D(w - mx, y, 0));
}

void OrvoWorldViewTray::rebuild()
{
    const float w = m_size.x();
    const float d = m_size.y();
    const float h = m_size.z();
    const float mx = m_marginX;
    const float my = m_marginY;
    // Written as a negated conjunction so that NaN fails too. On bad input the previous points and
    // sections stay as they were; a spacing of zero would keep the grid loops from ending.
    if (!(w > 0 && d > 0 && h > 0 && mx > 0 && my > 0 && m_gridSpacing > 0))
        return;
    m_vertices.clear();
    // Volume edges: four uprights, then the top outline.
    addLine({0, 0, 0}, {0, 0, h});
    addLine({w, 0, 0}, {w, 0, h});
    addLine({w, d, 0}, {w, d, h});
    addLine({0, d, 0}, {0, d, h});
    addLine({0, 0, h}, {w, 0, h});
    addLine({w, 0, h}, {w, d, h});
    addLine({w, d, h}, {0, d, h});
    addLine({0, d, h}, {0, 0, h});
    // Each section ends where the next one starts, so the order of appending must match the order
    // of the section indices. The eight edges before this one take 16 points, so this start is 16.
    m_sections[FloorLinesStart] = int(m_vertices.size());
    addLine({0, 0, 0}, {w, 0, 0});
    addLine({w, 0, 0}, {w, d, 0});
    addLine({w, d, 0}, {0, d, 0});
    addLine({0, d, 0}, {0, 0, 0});
    addGrid();
    m_sections[BorderStart] = int(m_vertices.size());
    addLine({mx, my, 0}, {w - mx, my, 0});
    addLine({w - mx, my, 0}, {w - mx, d - my, 0});
    addLine({w - mx, d - my, 0}, {mx, d - my, 0});
    addLine({mx, d - my, 0}, {mx, my, 0});
    // The two centre lines share the border's range and thus its wider, brighter style.
    addLine({w / 2, my, 0}, {w / 2, d - my, 0});
    addLine({mx, d / 2, 0}, {w - mx, d / 2, 0});
    m_sections[CentreFrameStart] = int(m_vertices.size());
    // The frame has a fixed size around the centre and does not grow with the tray.
    const float fx0 = w / 2 - kCentreFrameHalfWidth, fx1 = w / 2 + kCentreFrameHalfWidth;
    const float fy0 = d / 2 - kCentreFrameHalfDepth, fy1 = d / 2 + kCentreFrameHalfDepth;
    addLine({fx0, fy0, 0}, {fx1, fy0, 0});
    addLine({fx1, fy0, 0}, {fx1, fy1, 0});
    addLine({fx1, fy1, 0}, {fx0, fy1, 0});
    addLine({fx0, fy1, 0}, {fx0, fy0, 0});
    m_sections[FloorStart] = int(m_vertices.size());
    // Counter-clockwise seen from above, which makes the upper side the front; reversing the order
    // would let the culling hide the floor from above.
    m_vertices << QVector3D(0, 0, 0) << QVector3D(w, 0, 0) << QVector3D(w, d, 0) << QVector3D(0, d, 0);
    m_sections[PosXWallStart] = int(m_vertices.size());
    m_vertices << QVector3D(w, 0, 0) << QVector3D(w, d, 0) << QVector3D(w, d, h) << QVector3D(w, 0, h);
    m_sections[NegXWallStart] = int(m_vertices.size());
    m_vertices << QVector3D(0, 0, 0) << QVector3D(0, d, 0) << QVector3D(0, d, h) << QVector3D(0, 0, h);
    m_sections[PosYWallStart] = int(m_vertices.size());
    m_vertices << QVector3D(0, d, 0) << QVector3D(w, d, 0) << QVector3D(w, d, h) << QVector3D(0, d, h);
    m_sections[NegYWallStart] = int(m_vertices.size());
    m_vertices << QVector3D(0, 0, 0) << QVector3D(w, 0, 0) << QVector3D(w, 0, h) << QVector3D(0, 0, h);
    m_sections[TopStart] = int(m_vertices.size());
    m_vertices << QVector3D(0, 0, h) << QVector3D(w, 0, h) << QVector3D(w, d, h) << QVector3D(0, d, h);
    m_sections[TopEnd] = int(m_vertices.size());

    QMatrix4x4 centring;
    // The points above are laid out from a corner at the origin; this moves the centre there in X
    // and Y and leaves the floor at z 0. A width of 256 then spans -128 to 128, the range
    // updateWalls compares with.
    centring.translate(-w / 2, -d / 2, 0);
    for (QVector3D& v : m_vertices)
        v = centring.map(v);
    m_needsUpload = true;
    // The walls depend on the size as well as on the scene, so a new size needs a fresh
    // comparison.
    updateWalls();
}

// The bound has to be in the tray's centred coordinates, because it is compared with half the size
// on either side of zero.
void OrvoWorldViewTray::setSceneBound(const OrvoBoundingBox& bound)
{
    m_sceneBound = bound;
    updateWalls();
}

// Lights a wall only when the bound passes it. With width 256 an xMax of 130 lights the +X wall,
// while exactly 128 does not. Going below the floor lights nothing, as there is no wall for it.
void OrvoWorldViewTray::updateWalls()
{
    for (bool& wall : m_walls)
        wall = false;
    const OrvoBoundingBox& b = m_sceneBound;
    // The comparisons alone keep an empty bound from lighting anything.
    m_walls[NegXWall] = -m_size.x() / 2 > b.xMin();
    m_walls[PosXWall] = b.xMax() > m_size.x() / 2;
    m_walls[NegYWall] = -m_size.y() / 2 > b.yMin();
    m_walls[PosYWall] = b.yMax() > m_size.y() / 2;
    m_walls[TopWall] = b.zMax() > m_size.z();
}

void OrvoWorldViewTray::drawRange(GLenum mode, int first, int end) const
{
    // The end is exclusive, so the difference is the point count, and an empty section issues no
    // draw call.
    if (end > first)
        QOpenGLContext::currentContext()->functions()->glDrawArrays(mode, first, end - first);
}

void OrvoWorldViewTray::draw(const OrvoRenderInfo& info)
{
    if (m_vertices.isEmpty())
        return;
    if (m_needsUpload) {
        // A failed allocation leaves the flag set, and the upload is tried again on the next draw.
        if (!m_vertexBuffer.allocate(m_vertices.constData(), int(m_vertices.size() * sizeof(QVector3D))))
            return;
        m_needsUpload = false;
    }
    detail::OrvoAttributeScope position(info.program, "a_position", m_vertexBuffer, 3);
    if (!position.isBound())
        return;
    const int* s = m_sections;
    detail::drawStyled(info, m_edgeStyle, [&] { drawRange(GL_LINES, 0, s[FloorLinesStart]); });
    detail::drawStyled(info, m_floorLineStyle, [&] { drawRange(GL_LINES, s[FloorLinesStart], s[BorderStart]); });
    detail::drawStyled(info, m_borderStyle, [&] { drawRange(GL_LINES, s[BorderStart], s[CentreFrameStart]); });
    if (centreFrameVisible)
        detail::drawStyled(info, m_centreFrameStyle,
                           [&] { drawRange(GL_LINES, s[CentreFrameStart], s[FloorStart]); });
    detail::drawStyled(info, m_floorStyle, [&] { drawRange(GL_QUADS, s[FloorStart], s[PosXWallStart]); });
    // Drawn last, because blending mixes the walls with what is already in the frame; lines and
    // floor have to be there first.
    detail::drawStyled(info, m_wallStyle, [&] {
        if (m_walls[PosXWall])
            drawRange(GL_QUADS, s[PosXWallStart], s[NegXWallStart]);
        if (m_walls[NegXWall])
            drawRange(GL_QUADS, s[NegXWallStart], s[PosYWallStart]);
        if (m_walls[PosYWall])
            drawRange(GL_QUADS, s[PosYWallStart], s[NegYWallStart]);
        if (m_walls[NegYWall])
            drawRange(GL_QUADS, s[NegYWallStart], s[TopStart]);
        if (m_walls[TopWall])
            drawRange(GL_QUADS, s[TopStart], s[TopEnd]);
    });
}
