/*
 * Holds blend factors as a state attribute and hands them to OpenGL when applied.
 */
#include "scene/BlendFunc.h"

BlendFunc::BlendFunc(GLenum source, GLenum destination)
{
    setFunction(source, destination);
}

spOrvoStateAttribute BlendFunc::cloneType() const
{
    // The clone has the default factors, not this object's.
    return spOrvoStateAttribute(new BlendFunc);
}

void BlendFunc::apply(OrvoRenderSceneVistor&)
{
    glBlendFunc(m_sourceRGB, m_destinationRGB);
}

void BlendFunc::setFunction(GLenum source, GLenum destination)
{
    m_sourceRGB = m_sourceAlpha = source;
    m_destinationRGB = m_destinationAlpha = destination;
}
