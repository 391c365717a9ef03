/*
 * Draws a textured square turned towards the viewer and lets the pointer drag it in its own plane.
 * computeMatrix stores the facing matrix that the drag methods project with, so it and
 * setProjectorMatrix must run before beginDrag and dragTo. Drawing and picking share one position
 * buffer, which is filled on first use.
 */
#include "scene/OrvoBillBoard.h"

#include "scene/BlendFunc.h"
#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoPlaneProjector.h"
#include "scene/Texture2D.h"
#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoStyledDraw.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

// Corners go left pair, then right pair, each top before bottom, as a quad strip needs. The
// texture coordinates follow the same order, so both must change together.
QList<QVector3D> squareOf(float h)
{
    return {QVector3D(-h, h, 0), QVector3D(-h, -h, 0), QVector3D(h, h, 0), QVector3D(h, -h, 0)};
}

void drawStrip(int count)
{
    // GL_QUAD_STRIP exists only in compatibility contexts, not in core profiles.
    QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_QUAD_STRIP, 0, count);
}

}  // namespace

OrvoBillBoard::OrvoBillBoard()
    : m_vertices(squareOf(kDefaultHalfSize))
    , m_texCoords{QVector2D(0, 1), QVector2D(0, 0), QVector2D(1, 1), QVector2D(1, 0)}
    , m_stateSet(spOrvoStateSet::create())
{
    // No image is set yet: one given later reaches a texture only through another buildStateSet or
    // setHovered call.
    buildStateSet();
}

OrvoBillBoard::~OrvoBillBoard() = default;

void OrvoBillBoard::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    // Lives until the function returns, so it spans the apply call.
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoBillBoard::setSize(float halfSize)
{
    m_vertices = squareOf(halfSize);
}

void OrvoBillBoard::buildStateSet()
{
    auto texture = QSharedPointer<Texture2D>::create(m_image);
    texture->setMagnificationFilter(GL_LINEAR);
    texture->setMinificationFilter(GL_LINEAR_MIPMAP_LINEAR);
    texture->setWrap(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    texture->setWrap(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texture->setMaximumAnisotropy(16.0f);
    m_stateSet->setMode(GL_BLEND, OrvoStateAttribute::ON);
    m_stateSet->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    m_stateSet->setTextureAttribute(0, texture);
    // Never hidden by the models.
    m_stateSet->setMode(GL_DEPTH_TEST, OrvoStateAttribute::OFF);
}

void OrvoBillBoard::setHovered(bool hovered)
{
    m_stateSet->setTextureAttribute(0, QSharedPointer<Texture2D>::create(hovered ? m_hoverImage : m_image));
}

bool OrvoBillBoard::computeMatrix(QMatrix4x4& modelView)
{
    QMatrix4x4 facing;
    // The transpose of a pure rotation is its inverse, so modelView times facing has no rotation
    // left and the square lies parallel to the screen. This holds only while the model-view has no
    // scale.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            facing(r, c) = modelView(c, r);
    facing.setColumn(3, QVector4D(m_position, 1.0f));
    // Kept without drag, scale and offset, so the plane used for dragging stays put while the
    // square moves.
    m_worldMatrix = facing;

    QMatrix4x4 local;
    local.translate(m_dragOffset);
    local.scale(m_scale, m_scale, 1.0f);
    local.translate(m_offset);
    // Corners are moved by the offset, scaled, then dragged: x = 5 with offset 2, scale 3 and drag
    // 1 lands at 3 * (5 + 2) + 1 = 22. The drag stays unscaled.
    modelView = modelView * (facing * local);
    return true;
}

QVector3D OrvoBillBoard::projectOnPlane(int x, int y) const
{
    OrvoPlaneProjector projector;
    projector.setPlane(QVector4D(0, 0, 1, 0));
    projector.setMatrix(m_projectorMatrix * m_worldMatrix);
    QVector3D point;
    // A refused projection still yields its fallback point, which is used as is.
    projector.project(x, y, point);
    return point;
}

void OrvoBillBoard::beginDrag(int x, int y)
{
    m_dragStart = projectOnPlane(x, y);
}

void OrvoBillBoard::dragTo(int x, int y)
{
    // Measured from the start of the drag, not added up per move, so repeated calls build up no
    // error.
    m_dragOffset = projectOnPlane(x, y) - m_dragStart;
}

void OrvoBillBoard::clearDrag()
{
    m_dragOffset = QVector3D();
    m_dragStart = QVector3D();
}

bool OrvoBillBoard::fillPositions()
{
    // A failed upload leaves the flag false, and the next draw or pick tries again.
    if (!m_positionsUploaded)
        m_positionsUploaded =
            m_positionBuffer.allocate(m_vertices.constData(), int(m_vertices.size() * sizeof(QVector3D)));
    return m_positionsUploaded;
}

void OrvoBillBoard::draw(const OrvoRenderInfo& info)
{
    if (!visibleNow() || !fillPositions())
        return;
    if (!m_texCoordsUploaded)
        m_texCoordsUploaded =
            m_texCoordBuffer.allocate(m_texCoords.constData(), int(m_texCoords.size() * sizeof(QVector2D)));
    // The square drawn is the one uploaded, whatever setSize did since.
    const int count = m_positionBuffer.byteSize() / int(sizeof(QVector3D));
    // Both scopes must outlive the draw call below, so they are named locals and not temporaries.
    detail::OrvoAttributeScope position(info.program, "a_position", m_positionBuffer, 3);
    detail::OrvoAttributeScope texCoord(info.program, "a_texcoord", m_texCoordBuffer, 2);
    if (!position.isBound())
        return;
    detail::drawStyled(info, m_stateSet, [count] { drawStrip(count); });
}

void OrvoBillBoard::drawPick(QOpenGLShaderProgram* program)
{
    if (!visibleNow() || !fillPositions())
        return;
    // Counted from the buffer as in draw, so the pickable square matches the drawn one: 48 bytes
    // at 12 per corner give 4.
    const int count = m_positionBuffer.byteSize() / int(sizeof(QVector3D));
    detail::OrvoAttributeScope position(program, "a_position", m_positionBuffer, 3);
    if (position.isBound())
        drawStrip(count);
}
