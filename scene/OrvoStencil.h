/*
 * Stores the arguments of the three stencil calls, starting from OpenGL's own initial values, so a
 * fresh object puts those defaults back when applied.
 */
#pragma once

#include "scene/OrvoStateAttribute.h"

#include <qopengl.h>

// Stencil test function, operations and write mask.
class OrvoStencil : public OrvoStateAttribute
{
public:
    OrvoStencil() = default;

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return STENCIL; }
    void apply(OrvoRenderSceneVistor& state) override;

    void setFunction(GLenum function, int reference, GLuint valueMask);
    void setOperation(GLenum stencilFail, GLenum depthFail, GLenum depthPass);
    void setWriteMask(GLuint mask) { m_writeMask = mask; }

    GLenum getFunction() const { return m_function; }
    int getReference() const { return m_reference; }
    GLuint getValueMask() const { return m_valueMask; }
    GLenum getStencilFailOperation() const { return m_stencilFail; }
    GLenum getDepthFailOperation() const { return m_depthFail; }
    GLenum getDepthPassOperation() const { return m_depthPass; }
    GLuint getWriteMask() const { return m_writeMask; }

private:
    // GL_ALWAYS passes whatever the reference and mask are, and while the three operations stay
    // GL_KEEP the stencil buffer is left unchanged.
    GLenum m_function = GL_ALWAYS;
    int m_reference = 0;
    // With all bits set, reference and stored value are compared whole.
    GLuint m_valueMask = ~0u;
    GLenum m_stencilFail = GL_KEEP;
    GLenum m_depthFail = GL_KEEP;
    GLenum m_depthPass = GL_KEEP;
    GLuint m_writeMask = ~0u;
};
