/*
 * Gizmos are drawn with the picking program under the accumulated matrices, and a pixel read back
 * is turned into an axis by its saturated channel.
 */
#include "scene/OrvoPickTrackBallVistor.h"

#include "scene/OrvoTrackBall.h"

#include <QColor>
#include <QOpenGLShaderProgram>

OrvoPickTrackBallVistor::OrvoPickTrackBallVistor() = default;
OrvoPickTrackBallVistor::~OrvoPickTrackBallVistor() = default;

void OrvoPickTrackBallVistor::apply(OrvoTrackBall& node)
{
    if (!m_program)
        return;
    m_program->setUniformValue("projection", m_projection);
    m_program->setUniformValue("modelView", m_viewMatrix * currentMatrix());
    node.drawForPicking(m_program);
}

int OrvoPickTrackBallVistor::axisForColor(const QColor& color)
{
    // Only a full 255 counts, so a slightly darker pixel such as (254, 0, 0) falls through to
    // AllAxes.
    if (color.red() == 255)
        return OrvoTrackBall::AxisX;
    if (color.green() == 255)
        return OrvoTrackBall::AxisY;
    if (color.blue() == 255)
        return OrvoTrackBall::AxisZ;
    return OrvoTrackBall::AllAxes;
}
