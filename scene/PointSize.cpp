/*
 * Sends the stored diameter to GL on apply; cloneType gives a default-sized attribute, not a copy.
 */
#include "scene/PointSize.h"

#include <qopengl.h>

PointSize::PointSize(float size)
    : m_size(size)
{
}

spOrvoStateAttribute PointSize::cloneType() const
{
    return spOrvoStateAttribute(new PointSize);
}

void PointSize::apply(OrvoRenderSceneVistor&)
{
    glPointSize(m_size);
}
