/*
 * Draws an instance's meshes in flat white with its own shader program. Visiting an instance
 * stores its world transform, then the traversal reaches its mesh children, which are drawn with
 * that transform. The view and projection must be set before the visit, since both matrices are
 * read at draw time.
 */
#include "dental/OrvoModelInstanceFboToImgVistor.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoRenderInfo.h"

#include <QOpenGLShaderProgram>
#include <QVector4D>

OrvoModelInstanceFboToImgVistor::OrvoModelInstanceFboToImgVistor()
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN), m_program(QSharedPointer<QOpenGLShaderProgram>::create())
{
    m_program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/shader/vshader.glsl"));
    m_program->addShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shader/fshader.glsl"));
    // Uniforms go to the bound program and apply does not bind it again, so it has to stay bound
    // while this object is in use.
    if (m_program->link())
        m_program->bind();
}

OrvoModelInstanceFboToImgVistor::~OrvoModelInstanceFboToImgVistor()
{
    if (m_program->isLinked())
        m_program->release();
}

bool OrvoModelInstanceFboToImgVistor::isReady() const
{
    return m_program->isLinked();
}

void OrvoModelInstanceFboToImgVistor::apply(OrvoModelInstance& node)
{
    // The full local-to-world transform, mirror flags included, so that a
    // mirrored model shows its mirrored outline.
    m_model.setToIdentity();
    node.computeLocalToWorldMatrix(m_model);
    traverse(node);
}

void OrvoModelInstanceFboToImgVistor::apply(OrvoModelData& node)
{
    if (!m_program->isLinked())
        return;
    m_program->setUniformValue("projection", m_projection);
    // Applied right to left: local to world, then world to view.
    m_program->setUniformValue("modelView", m_view * m_model);
    m_program->setUniformValue("color", QVector4D(1, 1, 1, 1));
    OrvoRenderInfo info;
    info.program = m_program.data();
    node.draw(info);
}
