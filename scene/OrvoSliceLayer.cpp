/*
 * Draws one layer as indexed triangles, either a textured image rectangle or a mesh. Setters store
 * their data and raise a dirty flag when the buffers depend on it; the buffers are rebuilt in the
 * next visible draw, which needs a current context. Image size, mirror and window together choose
 * the part of the image the texture takes, and the texture coordinates are rescaled to that same
 * part, so the two must change together.
 */
#include "scene/OrvoSliceLayer.h"

#include "scene/OrvoStateSet.h"
#include "scene/Texture2D.h"
#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoSceneLog.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

OrvoSliceLayer::OrvoSliceLayer() = default;
OrvoSliceLayer::~OrvoSliceLayer() = default;

// Two triangles over the unit square. An image layer's vertices must follow this corner order,
// since coordinates are matched to them by position in the list.
const QList<QVector2D>& OrvoSliceLayer::imageTexCoords()
{
    static const QList<QVector2D> coords{QVector2D(0, 0), QVector2D(1, 0), QVector2D(1, 1),
                                         QVector2D(1, 1), QVector2D(0, 1), QVector2D(0, 0)};
    return coords;
}

void OrvoSliceLayer::setVertices(QSharedPointer<VertexList> vertices)
{
    m_vertices = std::move(vertices);
    m_dirty = true;
}

void OrvoSliceLayer::setIndices(QSharedPointer<IndexList> indices)
{
    m_indices = std::move(indices);
    m_dirty = true;
    // A new list may be reported again; until then the flag keeps repeated rebuilds from repeating
    // the warning.
    m_badIndicesLogged = false;
}

QList<QVector2D> OrvoSliceLayer::imageTexCoords(Qt::Orientations mirror)
{
    return imageTexCoords(mirror, QRectF(0.0, 0.0, 1.0, 1.0));
}

QList<QVector2D> OrvoSliceLayer::imageTexCoords(Qt::Orientations mirror, const QRectF& window)
{
    QList<QVector2D> coords = imageTexCoords();
    for (QVector2D& c : coords) {
        c = QVector2D(float(window.left() + c.x() * window.width()), float(window.top() + c.y() * window.height()));
        if (mirror & Qt::Horizontal)
            c.setX(1.0f - c.x());
        // Row 0 is the top row: upright, the far edge (t = 1) reads row 0.
        if (!(mirror & Qt::Vertical))
            c.setY(1.0f - c.y());
    }
    return coords;
}

// Gives the texels the window covers, with a null rectangle standing for the whole image. At width
// 100, a window from 0.25 to 0.5 covers texels 25 to 49, or 50 to 74 when mirrored. The flips must
// match those in imageTexCoords, or the coordinates would point outside the chosen part.
QRect OrvoSliceLayer::windowTexels(const QSize& size, Qt::Orientations mirror, const QRectF& window)
{
    const QRect whole(QPoint(0, 0), size);
    if (size.isEmpty() || window == QRectF(0.0, 0.0, 1.0, 1.0))
        return QRect();
    double u0 = window.left(), u1 = window.right();
    double t0 = window.top(), t1 = window.bottom();
    if (mirror & Qt::Horizontal) {
        u0 = 1.0 - u0;
        u1 = 1.0 - u1;
    }
    if (!(mirror & Qt::Vertical)) {
        t0 = 1.0 - t0;
        t1 = 1.0 - t1;
    }
    // A window on texel edges, as the viewer's are, must not take in the
    // texel beyond an edge through rounding.
    constexpr double kSlack = 1e-6;
    // Flipping swaps the ends, so min and max put them back in order. An end computed as
    // 50.0000000001 stays 50 instead of becoming 51. The clamps keep at least one texel inside the
    // image and rely on n being at least 1, which the empty-size test ensures.
    const auto span = [](double a, double b, int n) {
        int first = int(std::floor(std::min(a, b) * n + kSlack));
        int end = int(std::ceil(std::max(a, b) * n - kSlack));
        first = std::clamp(first, 0, n - 1);
        end = std::clamp(end, first + 1, n);
        return std::pair{first, end};
    };
    const auto [x0, x1] = span(u0, u1, size.width());
    const auto [y0, y1] = span(t0, t1, size.height());
    const QRect texels(x0, y0, x1 - x0, y1 - y0);
    return texels == whole ? QRect() : texels;
}

void OrvoSliceLayer::updateTexels(const QSize& imageSize)
{
    const QRect texels = windowTexels(imageSize, m_mirror, m_window);
    // The stored coordinates are relative to both the part and the full image size, so a change in
    // either makes them stale.
    if (texels != m_texels || imageSize != m_texelsOf)
        m_dirty = true;
    m_texels = texels;
    m_texelsOf = imageSize;
    if (m_texture)
        m_texture->setSourceRect(texels);
}

void OrvoSliceLayer::setImage(const QImage& image, Qt::Orientations mirror)
{
    if (mirror != m_mirror) {
        m_mirror = mirror;
        m_dirty = true;
    }
    if (m_texture) {
        // The part first, so that an image whose part has the size of the
        // last one goes into the same storage.
        updateTexels(image.size());
        m_texture->setImage(image);
        return;
    }
    m_texture = QSharedPointer<Texture2D>::create(image);
    m_texture->setRowsTopFirst(true);
    m_texture->setKeepImage(m_keepImage);
    m_texture->setMagnificationFilter(GL_NEAREST);
    m_texture->setMinificationFilter(GL_NEAREST);
    m_texture->setWrap(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_texture->setWrap(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_texture->setMaximumAnisotropy(16.0f);
    updateTexels(image.size());
    // Attached once, on creation; later images go into this same texture object through the branch
    // above.
    getOrCreateStateSet()->setTextureAttribute(0, m_texture);
}

void OrvoSliceLayer::setImageWindow(const QRectF& window)
{
    if (window == m_window)
        return;
    m_window = window;
    // Two windows can round to the same texels and still need different coordinates, so this does
    // not wait for updateTexels to see a change.
    m_dirty = true;
    if (m_texture)
        updateTexels(m_texture->getImage().size());
}

void OrvoSliceLayer::setKeepImage(bool keep)
{
    m_keepImage = keep;
    if (m_texture)
        m_texture->setKeepImage(keep);
}

qsizetype OrvoSliceLayer::heldImageBytes() const
{
    return m_texture ? m_texture->getImage().sizeInBytes() : 0;
}

// Fails on a missing or empty list, an incomplete triangle, a failed mapping or an index past the
// vertices. m_vertexCount must already be that of the new vertices: with 4 of them, index 4 is
// outside.
bool OrvoSliceLayer::uploadIndices()
{
    if (!m_indices || m_indices->isEmpty() || m_indices->size() % 3 != 0)
        return false;
    const qsizetype n = m_indices->size();
    auto* out = static_cast<uint*>(m_indexBuffer.mapForWrite(int(n * sizeof(uint))));
    if (!out)
        return false;
    // Copied and checked in one pass, with no early exit so the loop vectorises.
    const uint* in = m_indices->constData();
    const uint count = uint(m_vertexCount);
    bool outside = false;
    for (qsizetype k = 0; k < n; ++k) {
        out[k] = in[k];
        outside |= in[k] >= count;
    }
    // unmap stands first so that it runs even when an index was outside; the other way round, the
    // buffer would stay mapped.
    return m_indexBuffer.unmap() && !outside;
}

// Returning false leaves the dirty flag up, so draw issues nothing and tries again next time.
bool OrvoSliceLayer::rebuildBuffers()
{
    m_positionBuffer.destroy();
    if (!m_vertices || m_vertices->isEmpty())
        return false;
    m_indexBuffer.destroy();
    m_texCoordBuffer.destroy();
    m_vertexCount = int(m_vertices->size());
    m_indexCount = 0;
    if (!m_positionBuffer.allocate(m_vertices->constData(), int(m_vertices->size() * sizeof(QVector3D))))
        return false;
    // A rejected list does not fail the rebuild: the index count stays 0, draw stops on it, and no
    // retry happens until something marks the layer dirty again.
    if (uploadIndices()) {
        m_indexCount = int(m_indices->size());
    } else if (!m_badIndicesLogged) {
        // A layer whose triangles would read past its vertices draws nothing.
        qCWarning(lcScene) << "Slice layer: missing or out-of-range index list, layer not drawn";
        m_badIndicesLogged = true;
    }
    QList<QVector2D> coords = imageTexCoords(m_mirror, m_window);
    // Into the texels that went up rather than the whole image.
    if (!m_texels.isNull()) {
        // With an image 100 texels wide and a part starting at 25 with width 50, coordinate 0.25
        // becomes 0 and 0.75 becomes 1.
        for (QVector2D& c : coords)
            c = QVector2D(float((double(c.x()) * m_texelsOf.width() - m_texels.x()) / m_texels.width()),
                          float((double(c.y()) * m_texelsOf.height() - m_texels.y()) / m_texels.height()));
    }
    if (!m_texCoordBuffer.allocate(coords.constData(), int(coords.size() * sizeof(QVector2D))))
        return false;
    m_dirty = false;
    return true;
}

void OrvoSliceLayer::draw(const OrvoRenderInfo& info)
{
    if (!m_visible)
        return;
    // Comes after the visibility test, so a hidden layer puts off its rebuild until it is shown.
    if (m_dirty && !rebuildBuffers())
        return;
    QOpenGLShaderProgram* program = info.program;
    if (!program || m_indexCount == 0)
        return;
    const bool image = m_mode == LayerImage;
    detail::OrvoAttributeScope position(program, "a_position", m_positionBuffer, 3);
    // The six coordinates cover only the image rectangle: a colour layer's
    // vertices would read past them.
    const bool texCoordsFit = image && m_vertexCount <= int(imageTexCoords().size());
    // Declared outside the if so that the object lives until after the draw call.
    std::unique_ptr<detail::OrvoAttributeScope> texCoord;
    if (texCoordsFit)
        texCoord = std::make_unique<detail::OrvoAttributeScope>(program, "a_texcoord", m_texCoordBuffer, 2);
    program->setUniformValue("isImage", image ? 1 : 0);
    if (image || m_mode == LayerColor)
        program->setUniformValue("color", m_color);
    // An image layer with more than six vertices has no matching coordinates and is not drawn.
    if (image && !texCoordsFit)
        return;
    if (!position.isBound())
        return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    m_indexBuffer.bind();
    // With the index buffer bound, the null pointer means offset 0 into it.
    f->glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
    m_indexBuffer.release();
}
