/*
 * Draws model meshes in codes that stand for their instances. Visiting an instance remembers it
 * before going down to its meshes, and a mesh then gets its code from that pointer. reset drops
 * the codes, so colours must be looked up before it.
 */
#include "view/OrvoPickedRenderSceneVistor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "view/detail/OrvoPickDraw.h"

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

void OrvoPickedRenderSceneVistor::apply(OrvoModelInstance& node)
{
    m_currentInstance = &node;
    OrvoPickPassVistor::apply(static_cast<OrvoTransform&>(node));
}

void OrvoPickedRenderSceneVistor::apply(OrvoModelData& node)
{
    if (m_program)
        detail::drawInCode(*m_program, m_projection, currentMatrix(), m_codes.add(m_currentInstance), node);
}
