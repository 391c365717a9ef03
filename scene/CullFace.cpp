/*
 * Passes the stored mode to glCullFace; cloneType makes a fresh GL_BACK attribute, not a copy.
 */
#include "scene/CullFace.h"

CullFace::CullFace(GLenum mode)
    : m_mode(mode)
{
}

spOrvoStateAttribute CullFace::cloneType() const
{
    return spOrvoStateAttribute(new CullFace);
}

void CullFace::apply(OrvoRenderSceneVistor&)
{
    glCullFace(m_mode);
}
