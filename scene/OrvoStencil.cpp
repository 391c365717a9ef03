/*
 * Sends a complete stencil setup to OpenGL in one apply, which needs a current context and
 * overwrites function, operations and write mask together, whichever of them were changed.
 */
#include "scene/OrvoStencil.h"

spOrvoStateAttribute OrvoStencil::cloneType() const
{
    return spOrvoStateAttribute(new OrvoStencil);
}

void OrvoStencil::apply(OrvoRenderSceneVistor&)
{
    glStencilFunc(m_function, m_reference, m_valueMask);
    glStencilOp(m_stencilFail, m_depthFail, m_depthPass);
    glStencilMask(m_writeMask);
}

void OrvoStencil::setFunction(GLenum function, int reference, GLuint valueMask)
{
    m_function = function;
    m_reference = reference;
    m_valueMask = valueMask;
}

void OrvoStencil::setOperation(GLenum stencilFail, GLenum depthFail, GLenum depthPass)
{
    m_stencilFail = stencilFail;
    m_depthFail = depthFail;
    m_depthPass = depthPass;
}
