/*
 * Stores a plane equation and loads it into its numbered OpenGL clip plane.
 */
#include "scene/ClipPlane.h"

#include <qopengl.h>

ClipPlane::ClipPlane(int planeNumber, const QVector4D& equation)
    : m_equation(equation), m_planeNumber(planeNumber)
{
}

spOrvoStateAttribute ClipPlane::cloneType() const
{
    // Keeps the plane number but not the equation, which starts at zero.
    return spOrvoStateAttribute(new ClipPlane(m_planeNumber));
}

void ClipPlane::apply(OrvoRenderSceneVistor&)
{
    // OpenGL transforms the equation by the modelview matrix current at this call.
    const GLdouble equation[4] = {m_equation.x(), m_equation.y(), m_equation.z(), m_equation.w()};
    glClipPlane(GL_CLIP_PLANE0 + m_planeNumber, equation);
}
