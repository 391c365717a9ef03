/*
 * Draws the target instance's meshes for picking faces. The target's visit works out its
 * placement, hands it to the shader and raises m_insideTarget while the meshes below are
 * traversed.
 */
#include "view/OrvoRenderInstancePickedVistor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "view/detail/OrvoPickDraw.h"

#include <QOpenGLShaderProgram>

OrvoRenderInstancePickedVistor::OrvoRenderInstancePickedVistor() = default;
OrvoRenderInstancePickedVistor::~OrvoRenderInstancePickedVistor() = default;

void OrvoRenderInstancePickedVistor::setUniform(const QString& name, const QVector4D& value)
{
    // Without a bound program the value is dropped, not stored for later.
    if (m_program)
        m_program->setUniformValue(name.toLatin1().constData(), value);
}

void OrvoRenderInstancePickedVistor::apply(OrvoModelInstance& node)
{
    if (&node != m_targetInstance)
        return;
    m_instanceMatrix.setToIdentity();
    node.computeLocalToWorldMatrix(m_instanceMatrix);
    // Set ahead of the traversal, since the meshes are drawn during it.
    if (m_program)
        m_program->setUniformValue("notraymodel", m_instanceMatrix);
    ++m_insideTarget;
    OrvoPickPassVistor::apply(static_cast<OrvoTransform&>(node));
    --m_insideTarget;
}

void OrvoRenderInstancePickedVistor::apply(OrvoModelData& node)
{
    if (m_program && m_insideTarget > 0)
        detail::drawForPick(*m_program, m_projection, m_viewMatrix * currentMatrix(), node);
}
