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
    void resetProjection() { m_projection.setToIdentity(); }
    // The bottom of the stack may carry the view matrix itself.
    void pushMatrix(const QMatrix4x4& matrix) { m_matrixStack.append(matrix); }
    void popMatrix()
    {
        if (!m_matrixStack.isEmpty())
            m_matrixStack.removeLast();
    }

    using OrvoNodeVistor::apply;
    void apply(OrvoTransform& node) override;

    // Top of the stack, or the identity when empty.
    QMatrix4x4 currentMatrix() const;

protected:

    QOpenGLShaderProgram* m_program = nullptr;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_viewMatrix;
    QList<QMatrix4x4> m_matrixStack;
};
