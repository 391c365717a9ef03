#include "scene/Texture2D.h"

#include <QOpenGLTexture>

Texture2D::Texture2D() = default;

Texture2D::Texture2D(const QImage& image)
    : m_image(image)
{
}

Texture2D::~Texture2D() = default;

spOrvoStateAttribute Texture2D::cloneType() const
{
    return spOrvoStateAttribute(new Texture2D);
}

void Texture2D::apply(OrvoRenderSceneVistor&)
{
    if (m_texture) {
        m_texture->bind();
        if (!m_dirty)
            return;
    } else {
        if (m_image.isNull()) {
            glBindTexture(GL_TEXTURE_2D, 0);
            return;
        }
        // A mip chain only for filters that read it: a full-screen layer image
        // under nearest filtering would pay a third more for nothing.
        const bool mipmaps = m_minFilter != GL_NEAREST && m_minFilter != GL_LINEAR;
        m_texture = QSharedPointer<QOpenGLTexture>::create(
            m_image.mirrored(false, true),
            mipmaps ? QOpenGLTexture::GenerateMipMaps : QOpenGLTexture::DontGenerateMipMaps);
        m_texture->bind();
    }
    applyParameters();
    m_dirty = false;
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
    m_image = image;
    m_dirty = true;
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
