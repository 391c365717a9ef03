/*
 * Holds the two offset parameters as a state attribute; the setters only store them until the next
 * apply.
 */
#pragma once

#include "scene/OrvoStateAttribute.h"

// Depth offset of filled polygons (glPolygonOffset).
class PolygonOffset : public OrvoStateAttribute
{
public:
    PolygonOffset() = default;
    PolygonOffset(float factor, float units);

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return POLYGONOFFSET; }
    // Sets the values only; GL uses them while GL_POLYGON_OFFSET_FILL is enabled, which is not
    // done here.
    void apply(OrvoRenderSceneVistor& state) override;

    void setFactor(float factor) { m_factor = factor; }
    float getFactor() const { return m_factor; }
    void setUnits(float units) { m_units = units; }
    float getUnits() const { return m_units; }

private:
    float m_factor = 0.0f;
    float m_units = 0.0f;
};
