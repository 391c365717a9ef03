#pragma once

#include "scene/OrvoStateAttribute.h"

#include <QSharedPointer>

class QOpenGLShaderProgram;

// The shader program of a subtree; drawables draw only while one is in effect.
class OrvoProgram : public OrvoStateAttribute
{
public:
    OrvoProgram() = default;
    explicit OrvoProgram(const QSharedPointer<QOpenGLShaderProgram>& program);

    spOrvoStateAttribute cloneType() const override;
    int getType() const override { return PROGRAM; }
    // Binds the program and makes it the visitor's current one; without a
    // program the one bound before stays in effect.
    void apply(OrvoRenderSceneVistor& state) override;

    void setProgram(const QSharedPointer<QOpenGLShaderProgram>& program) { m_program = program; }
    const QSharedPointer<QOpenGLShaderProgram>& getProgram() const { return m_program; }
    // The same program without the shader clip-plane test, bound instead while
    // no clip plane in effect can drop a fragment: a fragment program that may
    // discard keeps a software renderer from rejecting hidden fragments by
    // depth before shading them.
    void setUnclippedProgram(const QSharedPointer<QOpenGLShaderProgram>& program) { m_unclipped = program; }
    const QSharedPointer<QOpenGLShaderProgram>& getUnclippedProgram() const { return m_unclipped; }

private:
    QSharedPointer<QOpenGLShaderProgram> m_program;
    QSharedPointer<QOpenGLShaderProgram> m_unclipped;
};
