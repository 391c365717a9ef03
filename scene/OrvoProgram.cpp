#include "scene/OrvoProgram.h"

#include "scene/OrvoRenderSceneVistor.h"

#include <QOpenGLShaderProgram>

OrvoProgram::OrvoProgram(const QSharedPointer<QOpenGLShaderProgram>& program)
    : m_program(program)
{
}

spOrvoStateAttribute OrvoProgram::cloneType() const
{
    return spOrvoStateAttribute(new OrvoProgram);
}

void OrvoProgram::apply(OrvoRenderSceneVistor& state)
{
    // A program that failed to link cannot be bound; drawing with it would
    // only raise GL errors, so it does not become current.
    if (!m_program)
        return;
    QOpenGLShaderProgram* program =
        m_unclipped && !state.shaderClipInEffect() ? m_unclipped.data() : m_program.data();
    if (!program->bind())
        return;
    state.setCurrentProgram(program);
}
