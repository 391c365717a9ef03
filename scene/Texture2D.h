#pragma once

#include "scene/OrvoStateAttribute.h"

#include <QImage>
#include <QSharedPointer>

#include <qopengl.h>

class QOpenGLTexture;

// A 2D texture made from an image on its first apply in the current context.
class Texture2D : public OrvoStateAttribute
{
public:
    Texture2D();
    explicit Texture2D(const QImage& image);
    ~Texture2D() override;

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return TEXTURE; }
    void apply(OrvoRenderSceneVistor& state) override;

    // Every setter marks the texture dirty; the image itself is uploaded only
    // when the texture object is made.
    void setImage(const QImage& image);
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

private:
    bool createTexture();
    bool usesMipmaps() const;
    void applyParameters();

    GLenum m_minFilter = GL_LINEAR;
    GLenum m_magFilter = GL_LINEAR;
    GLenum m_wrapS = GL_REPEAT;
    GLenum m_wrapT = GL_REPEAT;
    float m_maxAnisotropy = 1.0f;
    QImage m_image;
    QSharedPointer<QOpenGLTexture> m_texture;
    bool m_dirty = true;
};
