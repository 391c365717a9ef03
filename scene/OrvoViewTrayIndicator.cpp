/*
 * Draws two textured floor labels just outside the tray's edges. The label pictures are painted
 * once in the constructor and kept as texture styles, while the geometry depends on size and
 * scale. The setters only store values: rebuild turns them into points and marks the buffers
 * stale, and the next visible draw uploads them. Drawing needs a current OpenGL context.
 */
#include "scene/OrvoViewTrayIndicator.h"

#include "scene/Texture2D.h"
#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoStyledDraw.h"

#include <QFont>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>

namespace {

constexpr int kImageWidth = 400;
constexpr int kImageHeight = 100;
constexpr int kFontPoints = 55;
// 109 / 255 is 0.42745, the colour of the tray floor in OrvoWorldViewTray, so the label background
// blends in with it.
const QColor kFloorGrey(109, 109, 109, 255);

spOrvoStateSet labelStyle(const QString& text, bool halfTurn)
{
    auto texture = QSharedPointer<Texture2D>::create(OrvoViewTrayIndicator::labelImage(text, halfTurn));
    texture->setMagnificationFilter(GL_LINEAR);
    texture->setMinificationFilter(GL_LINEAR_MIPMAP_LINEAR);
    texture->setWrap(GL_TEXTURE_WRAP_S, GL_REPEAT);
    texture->setWrap(GL_TEXTURE_WRAP_T, GL_REPEAT);
    texture->setMaximumAnisotropy(16.0f);
    auto style = spOrvoStateSet::create();
    style->setTextureAttribute(0, texture);
    return style;
}

float scaled(double factor, float scale)
{
    // Multiplies in double and rounds to float once, at the end.
    return float(factor * double(scale));
}

void drawTriangles(int first, int count)
{
    QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_TRIANGLES, first, count);
}

}  // namespace

QImage OrvoViewTrayIndicator::labelImage(const QString& text, bool halfTurn)
{
    QImage image(kImageWidth, kImageHeight, QImage::Format_RGBA8888);
    image.fill(kFloorGrey);
    {
        // The painter's block ends before the image is mirrored or returned, because painting must
        // be finished before the image is used.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::white);
        QFont font(QStringLiteral("Calibri"));
        font.setPointSize(kFontPoints);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    if (halfTurn)
        image = image.mirrored(true, true);
    return image;
}

OrvoViewTrayIndicator::OrvoViewTrayIndicator()
    : m_xStyle(labelStyle(QStringLiteral("X"), false))
    , m_frontStyle(labelStyle(QStringLiteral("FRONT"), true))
{
}

OrvoViewTrayIndicator::~OrvoViewTrayIndicator() = default;

OrvoViewTrayIndicator& OrvoViewTrayIndicator::setSize(const QVector3D& size)
{
    m_size = size;
    return *this;
}

OrvoViewTrayIndicator& OrvoViewTrayIndicator::setLabelScale(float scale)
{
    m_labelScale = scale;
    return *this;
}

// Lays the front label out as a trapezoid of two triangles and the arrowhead as one, in
// coordinates centred on the tray. With scale 100 and depth 200 the trapezoid runs from y 100 to
// 104, its half width shrinking from 6 to 4.8, and the arrow tip lies 3 beyond the +X edge.
void OrvoViewTrayIndicator::rebuild()
{
    const float s = m_labelScale;
    const float halfW = m_size.x() / 2;
    const float halfD = m_size.y() / 2;
    const float outer = halfD + scaled(0.04, s);
    m_vertices.clear();
    m_texCoords.clear();
    // Six front label points come first, then three arrow points; draw relies on this order.
    m_vertices << QVector3D(-scaled(0.048, s), outer, 0) << QVector3D(scaled(0.06, s), halfD, 0)
               << QVector3D(scaled(0.048, s), outer, 0) << QVector3D(-scaled(0.048, s), outer, 0)
               << QVector3D(-scaled(0.06, s), halfD, 0) << QVector3D(scaled(0.06, s), halfD, 0)
               << QVector3D(halfW, scaled(0.06, s), 0) << QVector3D(halfW + scaled(0.03, s), 0, 0)
               << QVector3D(halfW, -scaled(0.06, s), 0);
    // The outer corners use 0.1 and 0.9 because they sit 0.012 inside a base 0.12 wide, a tenth on
    // each side. The text is therefore cut at the slanted sides, not squeezed.
    m_texCoords << QVector2D(0.1f, 1) << QVector2D(1, 0) << QVector2D(0.9f, 1) << QVector2D(0.1f, 1)
                << QVector2D(0, 0) << QVector2D(1, 0) << QVector2D(0, 1) << QVector2D(0.5f, 0)
                << QVector2D(1, 1);
    m_needsUpload = true;
}

void OrvoViewTrayIndicator::draw(const OrvoRenderInfo& info)
{
    // Before the first rebuild the list is empty, and this check keeps the fixed ranges below from
    // reading past it.
    if (!m_visible || m_vertices.size() != kLabelPoints + kArrowPoints)
        return;
    if (m_needsUpload) {
        // Recreated whole: nine points, far cheaper than tracking what changed.
        m_vertexBuffer.destroy();
        m_texCoordBuffer.destroy();
        // If either allocation fails the flag stays set, so the next draw tries again.
        if (!m_vertexBuffer.allocate(m_vertices.constData(), int(m_vertices.size() * sizeof(QVector3D)))
            || !m_texCoordBuffer.allocate(m_texCoords.constData(), int(m_texCoords.size() * sizeof(QVector2D))))
            return;
        m_needsUpload = false;
    }
    detail::OrvoAttributeScope position(info.program, "a_position", m_vertexBuffer, 3);
    detail::OrvoAttributeScope texCoord(info.program, "a_texcoord", m_texCoordBuffer, 2);
    // Only the position is required; a program without texture coordinates still draws the shapes.
    if (!position.isBound())
        return;
    detail::drawStyled(info, m_frontStyle, [] { drawTriangles(0, kLabelPoints); });
    detail::drawStyled(info, m_xStyle, [] { drawTriangles(kLabelPoints, kArrowPoints); });
}
