/*
 * Holds one face mode as a state attribute: setMode only stores it, and apply sends it to OpenGL,
 * where it matters only while GL_CULL_FACE is enabled.
 */
#pragma once

#include "scene/OrvoStateAttribute.h"

#include <qopengl.h>

// Which faces GL_CULL_FACE removes.
class CullFace : public OrvoStateAttribute
{
public:
    explicit CullFace(GLenum mode = GL_BACK);

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return CULLFACE; }
    void apply(OrvoRenderSceneVistor& state) override;

    void setMode(GLenum mode) { m_mode = mode; }
    GLenum getMode() const { return m_mode; }

private:
    GLenum m_mode;
};
