#include "scene/OrvoSliceLayer.h"

#include "scene/OrvoStateSet.h"
#include "scene/Texture2D.h"
#include "scene/detail/OrvoAttributeScope.h"
#include "scene/detail/OrvoSceneLog.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <memory>

OrvoSliceLayer::OrvoSliceLayer() = default;
OrvoSliceLayer::~OrvoSliceLayer() = default;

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

void OrvoSliceLayer::setImage(const QImage& image, Qt::Orientations mirror)
{
    if (mirror != m_mirror) {
        m_mirror = mirror;
        m_dirty = true;
    }
    if (m_texture) {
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
    getOrCreateStateSet()->setTextureAttribute(0, m_texture);
}

void OrvoSliceLayer::setImageWindow(const QRectF& window)
{
    if (window == m_window)
        return;
    m_window = window;
    m_dirty = true;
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
    return m_indexBuffer.unmap() && !outside;
}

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
    if (uploadIndices()) {
        m_indexCount = int(m_indices->size());
    } else if (!m_badIndicesLogged) {
        // A layer whose triangles would read past its vertices draws nothing.
        qCWarning(lcScene) << "Slice layer: missing or out-of-range index list, layer not drawn";
        m_badIndicesLogged = true;
    }
    const QList<QVector2D> coords = imageTexCoords(m_mirror, m_window);
    if (!m_texCoordBuffer.allocate(coords.constData(), int(coords.size() * sizeof(QVector2D))))
        return false;
    m_dirty = false;
    return true;
}

void OrvoSliceLayer::draw(const OrvoRenderInfo& info)
{
    if (!m_visible)
        return;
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
    std::unique_ptr<detail::OrvoAttributeScope> texCoord;
    if (texCoordsFit)
        texCoord = std::make_unique<detail::OrvoAttributeScope>(program, "a_texcoord", m_texCoordBuffer, 2);
    program->setUniformValue("isImage", image ? 1 : 0);
    if (image || m_mode == LayerColor)
        program->setUniformValue("color", m_color);
    if (image && !texCoordsFit)
        return;
    if (!position.isBound())
        return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    m_indexBuffer.bind();
    f->glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
    m_indexBuffer.release();
}
