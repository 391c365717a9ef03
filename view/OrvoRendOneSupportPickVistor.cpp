/*
 * Draws the meshes of one support part and skips the others. The part's visit raises
 * m_insideTarget while its children are traversed, and a mesh draws only while the counter is
 * above 0; without a target nothing is drawn.
 */
#include "view/OrvoRendOneSupportPickVistor.h"

#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"
#include "view/detail/OrvoPickDraw.h"

#include <QOpenGLShaderProgram>

OrvoRendOneSupportPickVistor::OrvoRendOneSupportPickVistor() = default;
OrvoRendOneSupportPickVistor::~OrvoRendOneSupportPickVistor() = default;

void OrvoRendOneSupportPickVistor::apply(OrvoSupportInstance& node)
{
    if (&node != m_targetSupport)
        return;
    ++m_insideTarget;
    OrvoPickPassVistor::apply(static_cast<OrvoTransform&>(node));
    --m_insideTarget;
}

void OrvoRendOneSupportPickVistor::apply(OrvoSupportData& node)
{
    if (m_program && m_insideTarget > 0)
        detail::drawForPick(*m_program, m_projection, m_viewMatrix * currentMatrix(), node);
}
