/*
 * A state attribute for blending that stores separate RGB and alpha factors, though its setter
 * gives both pairs the same values.
 */
#pragma once

#include "scene/OrvoStateAttribute.h"

#include <qopengl.h>

// Blend factors; only the RGB pair reaches OpenGL.
class BlendFunc : public OrvoStateAttribute
{
public:
    BlendFunc() = default;
    BlendFunc(GLenum source, GLenum destination);

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return BLENDFUNC; }
    void apply(OrvoRenderSceneVistor& state) override;

    // Sets the RGB and the alpha factors alike.
    void setFunction(GLenum source, GLenum destination);
    GLenum getSource() const { return m_sourceRGB; }
    GLenum getDestination() const { return m_destinationRGB; }
    GLenum getSourceAlpha() const { return m_sourceAlpha; }
    GLenum getDestinationAlpha() const { return m_destinationAlpha; }

private:
    // The defaults are ordinary transparency, source * a + destination * (1 - a): a source alpha
    // of 0.25 shows a quarter of the new colour over three quarters of the old.
    GLenum m_sourceRGB = GL_SRC_ALPHA;
    GLenum m_destinationRGB = GL_ONE_MINUS_SRC_ALPHA;
    GLenum m_sourceAlpha = GL_SRC_ALPHA;
    GLenum m_destinationAlpha = GL_ONE_MINUS_SRC_ALPHA;
};
