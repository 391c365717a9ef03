/*
 * Passes the stored width to glLineWidth; cloneType returns an attribute of width 1, not a copy.
 */
#include "scene/LineWidth.h"

#include <qopengl.h>

LineWidth::LineWidth(float width)
    : m_width(width)
{
}

spOrvoStateAttribute LineWidth::cloneType() const
{
    return spOrvoStateAttribute(new LineWidth);
}

void LineWidth::apply(OrvoRenderSceneVistor&)
{
    glLineWidth(m_width);
}
