#pragma once

#include "scene/OrvoDrawable.h"
#include "scene/OrvoGeneratePickColorFunctor.h"

#include <QMatrix4x4>
#include <QOpenGLShaderProgram>

namespace detail {

// Draws a drawable with the pick program through its own draw, with the
// matrices of the pass.
inline void drawForPick(QOpenGLShaderProgram& program, const QMatrix4x4& projection, const QMatrix4x4& modelView,
                        OrvoDrawable& drawable)
{
    program.setUniformValue("projection", projection);
    program.setUniformValue("modelView", modelView);
    OrvoRenderInfo info;
    info.program = &program;
    drawable.draw(info);
}

// The same in the flat colour of a code.
inline void drawInCode(QOpenGLShaderProgram& program, const QMatrix4x4& projection, const QMatrix4x4& modelView,
                       int code, OrvoDrawable& drawable)
{
    program.setUniformValue("color", OrvoGeneratePickColorFunctor::pickColor(std::uint32_t(code)));
    drawForPick(program, projection, modelView, drawable);
}

}  // namespace detail
