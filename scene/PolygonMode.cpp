/*
 * Keeps one rasterisation mode per face and sends both to GL on each apply.
 */
#include "scene/PolygonMode.h"

PolygonMode::PolygonMode(int face, GLenum mode)
{
    // A face not named here keeps its GL_FILL default: BACK with GL_LINE leaves the front filled.
    setMode(face, mode);
}

spOrvoStateAttribute PolygonMode::cloneType() const
{
    return spOrvoStateAttribute(new PolygonMode);
}

void PolygonMode::apply(OrvoRenderSceneVistor&)
{
    glPolygonMode(GL_FRONT, m_frontMode);
    glPolygonMode(GL_BACK, m_backMode);
}

void PolygonMode::setMode(int face, GLenum mode)
{
    switch (face) {
    case FRONT_AND_BACK:
        m_frontMode = m_backMode = mode;
        break;
    case FRONT:
        m_frontMode = mode;
        break;
    case BACK:
        m_backMode = mode;
        break;
    default:
        break;
    }
}
