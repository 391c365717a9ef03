#include "view/OrvoPickedRenderSceneVistor.h"

#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QOpenGLShaderProgram>

OrvoPickedRenderSceneVistor::OrvoPickedRenderSceneVistor() = default;
OrvoPickedRenderSceneVistor::~OrvoPickedRenderSceneVistor() = default;

void OrvoPickedRenderSceneVistor::reset()
{
    m_matrixStack.clear();
    m_program = nullptr;
    m_codes.clear();
    m_currentInstance = nullptr;
    m_projection.setToIdentity();
}

void OrvoPickedRenderSceneVistor::popMatrix()
{
    if (!m_matrixStack.isEmpty())
        m_matrixStack.removeLast();
}

void OrvoPickedRenderSceneVistor::apply(OrvoModelInstance& node)
{
    m_currentInstance = &node;
    OrvoPickPassVistor::apply(static_cast<OrvoTransform&>(node));
}

void OrvoPickedRenderSceneVistor::apply(OrvoModelData& node)
{
    if (!m_program)
        return;
    m_program->setUniformValue("modelView", currentMatrix());
    m_program->setUniformValue("projection", m_projection);
    const int code = m_codes.add(m_currentInstance);
    m_program->setUniformValue("color", OrvoGeneratePickColorFunctor::pickColor(std::uint32_t(code)));
    OrvoRenderInfo info;
    info.program = m_program;
    node.draw(info);
}
