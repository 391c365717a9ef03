#include "scene/Texture2D.h"

#include "scene/detail/OrvoContextScope.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLTexture>

#include <cstddef>

Texture2D::Texture2D() = default;

Texture2D::Texture2D(const QImage& image)
    : m_image(image)
{
}

Texture2D::~Texture2D()
{
    releaseTexture();
}

void Texture2D::releaseTexture()
{
    if (!m_texture)
        return;
    // Without its owner the share group is gone and the name with it.
    detail::OrvoContextScope scope(m_owner.data());
    m_texture.reset();
}

spOrvoStateAttribute Texture2D::cloneType() const
{
    return spOrvoStateAttribute(new Texture2D);
}

void Texture2D::apply(OrvoRenderSceneVistor&)
{
    if (m_texture) {
        m_texture->bind();
        if (m_contentDirty) {
            upload(false);
            m_contentDirty = false;
        }
        if (!m_dirty)
            return;
    } else {
        if (m_image.isNull() || !createTexture()) {
            glBindTexture(GL_TEXTURE_2D, 0);
            return;
        }
    }
    applyParameters();
    m_dirty = false;
}

bool Texture2D::usesMipmaps() const
{
    return m_minFilter != GL_NEAREST && m_minFilter != GL_LINEAR;
}

bool Texture2D::createTexture()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return false;
    auto texture = QSharedPointer<QOpenGLTexture>::create(QOpenGLTexture::Target2D);
    if (!texture->create())
        return false;
    texture->bind();
    m_owner = context;
    m_texture = texture;
    upload(true);
    return true;
}

void Texture2D::upload(bool newStorage)
{
    if (m_image.isNull())
        return;
    const QRect part = uploadedRect();
    if (part.isEmpty())
        return;
    // Grey layer images stay one byte a pixel on both sides of the upload.
    const bool grey = m_image.format() == QImage::Format_Grayscale8;
    const QImage pixels = grey ? m_image : m_image.convertToFormat(QImage::Format_RGBA8888);
    const int width = part.width();
    const int height = part.height();
    const int bytesPerPixel = grey ? 1 : 4;
    const GLenum format = grey ? GL_LUMINANCE : GL_RGBA;
    const auto row = [&](int y) { return pixels.constScanLine(y) + std::size_t(part.x()) * bytesPerPixel; };
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (newStorage) {
        // Without a mip chain only level 0 gets storage.
        if (!usesMipmaps())
            f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        f->glTexImage2D(GL_TEXTURE_2D, 0, grey ? GL_LUMINANCE8 : GL_RGBA8, width, height, 0, format,
                        GL_UNSIGNED_BYTE, nullptr);
        m_storageSize = part.size();
        m_storageGrey = grey;
    }
    if (m_rowsTopFirst) {
        // The rows as they lie, padding and the columns left out skipped by
        // the row length.
        f->glPixelStorei(GL_UNPACK_ROW_LENGTH, int(pixels.bytesPerLine() / bytesPerPixel));
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, row(part.top()));
        f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        // GL rows run from the bottom, so the rows go up last first: mirrored
        // without a second copy of the image, which for a full-screen layer
        // image costs as much as the upload.
        for (int y = 0; y < height; ++y)
            f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, 1, format, GL_UNSIGNED_BYTE, row(part.bottom() - y));
    }
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A mip chain only for filters that read it.
    if (usesMipmaps())
        f->glGenerateMipmap(GL_TEXTURE_2D);
    m_uploadedBytesPerPixel = bytesPerPixel;
    if (!m_keepImage)
        m_image = QImage();
}

QRect Texture2D::uploadedRect(const QImage& image) const
{
    const QRect whole = image.rect();
    return m_sourceRect.isNull() ? whole : m_sourceRect.intersected(whole);
}

bool Texture2D::sameStorage(const QImage& image) const
{
    return m_texture && !image.isNull() && uploadedRect(image).size() == m_storageSize &&
           (image.format() == QImage::Format_Grayscale8) == m_storageGrey;
}

void Texture2D::applyParameters()
{
    m_texture->setMagnificationFilter(static_cast<QOpenGLTexture::Filter>(m_magFilter));
    m_texture->setMinificationFilter(static_cast<QOpenGLTexture::Filter>(m_minFilter));
    m_texture->setWrapMode(QOpenGLTexture::DirectionS, static_cast<QOpenGLTexture::WrapMode>(m_wrapS));
    m_texture->setWrapMode(QOpenGLTexture::DirectionT, static_cast<QOpenGLTexture::WrapMode>(m_wrapT));
    // Anisotropic sampling blends texels, which nearest filtering must not
    // (some drivers honour the anisotropy over the filter).
    const bool nearest = m_minFilter == GL_NEAREST && m_magFilter == GL_NEAREST;
    m_texture->setMaximumAnisotropy(nearest ? 1.0f : m_maxAnisotropy);
}

void Texture2D::setImage(const QImage& image)
{
    const bool reuse = sameStorage(image);
    m_image = image;
    // The next apply uploads the new image, into the same storage if it fits.
    if (reuse) {
        m_contentDirty = true;
        return;
    }
    newStorageOnNextApply();
}

void Texture2D::setSourceRect(const QRect& rect)
{
    if (rect == m_sourceRect)
        return;
    m_sourceRect = rect;
    if (!m_texture)
        return;
    if (sameStorage(m_image))
        m_contentDirty = true;
    else
        newStorageOnNextApply();
}

void Texture2D::newStorageOnNextApply()
{
    releaseTexture();
    m_uploadedBytesPerPixel = 0;
    m_contentDirty = false;
    m_dirty = true;
}

void Texture2D::setRowsTopFirst(bool topFirst)
{
    if (topFirst == m_rowsTopFirst)
        return;
    m_rowsTopFirst = topFirst;
    // An image already let go cannot go up again the other way round.
    m_contentDirty = m_texture && !m_image.isNull();
}

void Texture2D::setMinificationFilter(GLenum filter)
{
    m_minFilter = filter;
    m_dirty = true;
}

void Texture2D::setMagnificationFilter(GLenum filter)
{
    m_magFilter = filter;
    m_dirty = true;
}

void Texture2D::setMaximumAnisotropy(float anisotropy)
{
    m_maxAnisotropy = anisotropy;
    m_dirty = true;
}

void Texture2D::setWrap(GLenum direction, GLenum mode)
{
    if (direction == GL_TEXTURE_WRAP_S)
        m_wrapS = mode;
    else if (direction == GL_TEXTURE_WRAP_T)
        m_wrapT = mode;
    m_dirty = true;
}
