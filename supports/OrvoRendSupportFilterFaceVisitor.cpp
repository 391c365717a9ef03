/*
 * Draws meshes into the bound target with the scope's probe program. Traversal sets the model
 * matrix at an instance, then each mesh below it fetches its cached buffer for that matrix and is
 * drawn; draw() can also be called directly after setModelMatrix.
 */
#include "supports/OrvoRendSupportFilterFaceVisitor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "supports/OrvoProbeScope.h"
#include "supports/detail/OrvoProbeMesh.h"

#include <QOpenGLShaderProgram>

OrvoRendSupportFilterFaceVisitor::OrvoRendSupportFilterFaceVisitor(OrvoProbeScope& scope)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_scope(scope)
{
}

void OrvoRendSupportFilterFaceVisitor::apply(OrvoModelInstance& instance)
{
    // Clears what an earlier instance or setModelMatrix left behind.
    m_model = QMatrix4x4();
    instance.computeLocalToWorldMatrix(m_model);
    traverse(instance);
}

void OrvoRendSupportFilterFaceVisitor::apply(OrvoModelData& mesh)
{
    if (detail::OrvoProbeMesh* buffer = m_scope.probeMesh(mesh, m_model))
        draw(*buffer);
}

void OrvoRendSupportFilterFaceVisitor::draw(detail::OrvoProbeMesh& mesh)
{
    QOpenGLShaderProgram* program = m_scope.program();
    if (!program)
        return;
    program->bind();
    program->setUniformValue("projection", m_projection);
    // The model matrix applies first, then the view.
    program->setUniformValue("modelView", m_view * m_model);
    // Culling needs both a view box and the global switch; a null box asks for a full draw.
    const bool cull = m_viewBox && OrvoProbeScope::culledDraws();
    int drawn = 0;
    try {
        drawn = mesh.draw(*program, cull ? &*m_viewBox : nullptr, m_poll);
    } catch (...) {
        // A throw, such as a cancelling poll, must not leave the program bound; the interrupted
        // draw is not counted.
        program->release();
        throw;
    }
    m_drawn += drawn;
    OrvoProbeScope::counters().trianglesDrawn += std::uint64_t(drawn);
    program->release();
}
