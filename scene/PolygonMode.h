#pragma once

#include "scene/OrvoStateAttribute.h"

#include <qopengl.h>

// Fill, line or point rasterisation per face.
class PolygonMode : public OrvoStateAttribute
{
public:
    enum Face { FRONT_AND_BACK = 0, FRONT = 1, BACK = 2 };

    PolygonMode() = default;
    PolygonMode(int face, GLenum mode);

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return POLYGONMODE; }
    void apply(OrvoRenderSceneVistor& state) override;

    // Faces other than the three above change nothing.
    void setMode(int face, GLenum mode);
    GLenum getFrontMode() const { return m_frontMode; }
    GLenum getBackMode() const { return m_backMode; }

private:
    GLenum m_frontMode = GL_FILL;
    GLenum m_backMode = GL_FILL;
};
