/*
 * Keeps a line width as a state attribute; setWidth only stores it, and apply sends it to OpenGL.
 */
#pragma once

#include "scene/OrvoStateAttribute.h"

// Rasterised line width.
class LineWidth : public OrvoStateAttribute
{
public:
    explicit LineWidth(float width = 1.0f);

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return LINEWIDTH; }
    void apply(OrvoRenderSceneVistor& state) override;

    void setWidth(float width) { m_width = width; }
    float getWidth() const { return m_width; }

private:
    // Must be above zero: glLineWidth rejects other values with GL_INVALID_VALUE.
    float m_width;
};
