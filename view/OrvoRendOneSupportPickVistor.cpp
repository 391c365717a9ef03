#include "view/OrvoRendOneSupportPickVistor.h"

#include "scene/OrvoSupportData.h"
#include "scene/OrvoSupportInstance.h"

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
    if (!m_program || m_insideTarget == 0)
        return;
    m_program->setUniformValue("projection", m_projection);
    m_program->setUniformValue("modelView", m_viewMatrix * currentMatrix());
    OrvoRenderInfo info;
    info.program = m_program;
    node.draw(info);
}
