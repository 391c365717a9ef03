/*
 * Passes the stored factor and pattern to glLineStipple; cloneType returns a solid-line default,
 * not a copy.
 */
#include "scene/LineStipple.h"

#include <qopengl.h>

LineStipple::LineStipple(int factor, uint16_t pattern)
    : m_factor(factor), m_pattern(pattern)
{
}

spOrvoStateAttribute LineStipple::cloneType() const
{
    return spOrvoStateAttribute(new LineStipple);
}

void LineStipple::apply(OrvoRenderSceneVistor&)
{
    glLineStipple(m_factor, m_pattern);
}
