/*
 * Hands the stored factor and units to GL on apply; cloneType returns zero offsets, not a copy.
 */
#include "scene/PolygonOffset.h"

#include <qopengl.h>

PolygonOffset::PolygonOffset(float factor, float units)
    : m_factor(factor), m_units(units)
{
}

spOrvoStateAttribute PolygonOffset::cloneType() const
{
    return spOrvoStateAttribute(new PolygonOffset);
}

void PolygonOffset::apply(OrvoRenderSceneVistor&)
{
    glPolygonOffset(m_factor, m_units);
}
