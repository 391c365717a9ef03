#pragma once

#include "scene/OrvoNodeVistor.h"

#include <QList>
#include <QMatrix4x4>

class QOpenGLShaderProgram;

// Common part of the gadget picking passes: the picking program, the view's
// projection and view matrix, and the stack of transform matrices met on the
// way down. Draws nothing itself.
class OrvoPickPassVistor : public OrvoNodeVistor
{
public:
    OrvoPickPassVistor();
    ~OrvoPickPassVistor() override;

    void setProgram(QOpenGLShaderProgram* program) { m_program = program; }
    void setProjection(const QMatrix4x4& projection) { m_projection = projection; }
    void setViewMatrix(const QMatrix4x4& viewMatrix) { m_viewMatrix = viewMatrix; }

    using OrvoNodeVistor::apply;
    void apply(OrvoTransform& node) override;

protected:
    // Top of the stack, or the identity when empty.
    QMatrix4x4 currentMatrix() const;

    QOpenGLShaderProgram* m_program = nullptr;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_viewMatrix;
    QList<QMatrix4x4> m_matrixStack;
};
