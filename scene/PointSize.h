/*
 * Holds one float as a state attribute; setSize only stores it, so GL sees a new size at the next
 * apply.
 */
#pragma once

#include "scene/OrvoStateAttribute.h"

// Rasterised point diameter.
class PointSize : public OrvoStateAttribute
{
public:
    explicit PointSize(float size = 1.0f);

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return POINTSIZE; }
    void apply(OrvoRenderSceneVistor& state) override;

    void setSize(float size) { m_size = size; }
    float getSize() const { return m_size; }

private:
    float m_size;
};
