#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/detail/OrvoGadgetBuffer.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSharedPointer>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

class Texture2D;

// One sliced layer in the 3D layer viewer: the build-area rectangle textured
// with the exposure image (LayerImage), or the filled contours in a flat
// colour (LayerColor). Its bound is the empty bound.
class OrvoSliceLayer : public OrvoDrawable
{
public:
    enum Mode { LayerImage = 0, LayerColor = 1 };
    using VertexList = QList<QVector3D>;
    using IndexList = QList<uint>;

    OrvoSliceLayer();
    ~OrvoSliceLayer() override;

    void setVertices(QSharedPointer<VertexList> vertices);
    void setIndices(QSharedPointer<IndexList> indices);
    // The texture of unit 0 of the layer's state set; nearest filtering, no
    // mip chain. The image goes up as it lies, in one call, into the layer's
    // one texture, whose storage serves every later image of the same size.
    // `mirror` shows it as QImage::mirrored would, by the texture
    // coordinates rather than by a copy.
    void setImage(const QImage& image, Qt::Orientations mirror = {});
    // The part of the image the layer's rectangle shows, in the corner
    // parameters of the full rectangle (x along +x, y along +y, 0..1 each);
    // the whole image by default. Only the texels of the window go up.
    void setImageWindow(const QRectF& window);
    const QRectF& imageWindow() const { return m_window; }
    // Whether the texture keeps the image once it is up (the default).
    void setKeepImage(bool keep);
    // Bytes of the image the layer still holds (0 once let go).
    qsizetype heldImageBytes() const;
    void setColor(const QVector4D& color) { m_color = color; }
    void setMode(int mode) { m_mode = mode; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    const QVector4D& getColor() const { return m_color; }
    const QSharedPointer<VertexList>& getVertices() const { return m_vertices; }
    const QSharedPointer<IndexList>& getIndices() const { return m_indices; }
    void draw(const OrvoRenderInfo& info) override;

    bool isDirty() const { return m_dirty; }
    int getMode() const { return m_mode; }
    // Triangles drawn after the last rebuild (0 when the index list was refused).
    int drawnIndexCount() const { return m_indexCount; }

    static const QList<QVector2D>& imageTexCoords();
    // The coordinates of the six corners into a texture whose row 0 is the
    // image's top row, for an image shown upright or mirrored.
    static QList<QVector2D> imageTexCoords(Qt::Orientations mirror);
    // The same for a rectangle that shows only the window of the image.
    static QList<QVector2D> imageTexCoords(Qt::Orientations mirror, const QRectF& window);
    // The pixels of an image of the size (row 0 its top row) that those
    // coordinates read, at least one; null for the whole image.
    static QRect windowTexels(const QSize& size, Qt::Orientations mirror, const QRectF& window);

private:
    bool rebuildBuffers();
    // False for a missing list, a partial triangle or an index past the vertices.
    bool uploadIndices();
    // Sends only the window's texels of the image up.
    void updateTexels(const QSize& imageSize);

    QSharedPointer<VertexList> m_vertices;
    QSharedPointer<IndexList> m_indices;
    QVector4D m_color;
    QSharedPointer<Texture2D> m_texture;
    Qt::Orientations m_mirror;
    QRectF m_window{0.0, 0.0, 1.0, 1.0};
    // The texels that go up, within an image of that size; null for all.
    QRect m_texels;
    QSize m_texelsOf;
    bool m_keepImage = true;
    detail::OrvoGadgetBuffer m_positionBuffer;
    detail::OrvoGadgetBuffer m_indexBuffer{QOpenGLBuffer::IndexBuffer};
    detail::OrvoGadgetBuffer m_texCoordBuffer;
    int m_mode = LayerColor;
    int m_indexCount = 0;
    int m_vertexCount = 0;
    bool m_dirty = true;
    bool m_visible = true;
    bool m_badIndicesLogged = false;
};

using spOrvoSliceLayer = QSharedPointer<OrvoSliceLayer>;
