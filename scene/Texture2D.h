#pragma once

#include "scene/OrvoStateAttribute.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSharedPointer>

#include <qopengl.h>

class QOpenGLContext;
class QOpenGLTexture;

// A 2D texture made from an image on its first apply in the current context.
// A grey image (Format_Grayscale8) is uploaded as one byte a pixel and
// samples as (g, g, g, 1); any other as RGBA. The image is kept only as the
// caller's own copy (it is shared, never converted in place), and the GL
// texture is freed in the context that made it, also outside a paint. A new
// image of the uploaded size and kind goes into the same texture on the next
// apply, without new storage.
class Texture2D : public OrvoStateAttribute
{
public:
    Texture2D();
    explicit Texture2D(const QImage& image);
    ~Texture2D() override;

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return TEXTURE; }
    void apply(OrvoRenderSceneVistor& state) override;

    // Every setter marks the texture dirty; the image itself is uploaded when
    // the texture object is made or, for a new image, on the next apply.
    void setImage(const QImage& image);
    // By default the image's bottom row is texture row 0, so that texture
    // coordinates read the image upright. With top rows first the image goes
    // up as it lies in memory, in one call, and t = 0 is its top row.
    void setRowsTopFirst(bool topFirst);
    bool rowsTopFirst() const { return m_rowsTopFirst; }
    // Kept (the default), the image stays shared with the caller after the
    // upload; otherwise the texture lets it go once it is up, so that an
    // image replaced on every frame is freed before the next one is made.
    void setKeepImage(bool keep) { m_keepImage = keep; }
    // Only this rectangle of the image (pixels, row 0 the image's top row)
    // goes up, and texture coordinates 0..1 span it; the whole image for a
    // null rectangle or one that covers it. A part outside the image is cut
    // to it. GL then holds the part alone. A texture that let its image go
    // shows nothing after a change of rectangle until it has a new image.
    void setSourceRect(const QRect& rect);
    // The rectangle of the image that goes up.
    QRect uploadedRect() const { return uploadedRect(m_image); }
    void setMinificationFilter(GLenum filter);
    void setMagnificationFilter(GLenum filter);
    void setMaximumAnisotropy(float anisotropy);
    void setWrap(GLenum direction, GLenum mode);

    const QImage& getImage() const { return m_image; }
    GLenum getMinificationFilter() const { return m_minFilter; }
    GLenum getMagnificationFilter() const { return m_magFilter; }
    GLenum getWrapS() const { return m_wrapS; }
    GLenum getWrapT() const { return m_wrapT; }
    float getMaximumAnisotropy() const { return m_maxAnisotropy; }
    bool isDirty() const { return m_dirty; }
    const QSharedPointer<QOpenGLTexture>& getTexture() const { return m_texture; }
    // Bytes of GL storage per pixel of the uploaded image; 0 before the upload.
    int uploadedBytesPerPixel() const { return m_uploadedBytesPerPixel; }

private:
    bool createTexture();
    // Uploads the image into the bound texture, with new storage if asked.
    void upload(bool newStorage);
    bool sameStorage(const QImage& image) const;
    QRect uploadedRect(const QImage& image) const;
    bool usesMipmaps() const;
    void applyParameters();
    void releaseTexture();
    // Drops the GL texture, so that the next apply makes it anew for the image.
    void newStorageOnNextApply();

    GLenum m_minFilter = GL_LINEAR;
    GLenum m_magFilter = GL_LINEAR;
    GLenum m_wrapS = GL_REPEAT;
    GLenum m_wrapT = GL_REPEAT;
    float m_maxAnisotropy = 1.0f;
    QImage m_image;
    QSharedPointer<QOpenGLTexture> m_texture;
    QPointer<QOpenGLContext> m_owner;
    int m_uploadedBytesPerPixel = 0;
    bool m_dirty = true;
    bool m_contentDirty = false;
    bool m_rowsTopFirst = false;
    bool m_keepImage = true;
    QRect m_sourceRect;
    // What the texture's storage was made for.
    QSize m_storageSize;
    bool m_storageGrey = false;
};
