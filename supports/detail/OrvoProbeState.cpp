/*
 * Puts the context into a known state and clears it for a probe draw, then sets a few values for
 * whatever draws next. No earlier state is saved: the second function writes fixed values, and
 * viewport, blending and the rest stay as the probe set them.
 */
#include "supports/detail/OrvoProbeState.h"

#include <QOpenGLFunctions>

#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

namespace detail {

void beginProbeDraw(QOpenGLFunctions& gl, int width, int height, bool mirrored, bool cullBack)
{
    gl.glViewport(0, 0, width, height);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LESS);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DITHER);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDisable(GL_STENCIL_TEST);
    gl.glDisable(GL_MULTISAMPLE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Mirroring reverses the winding on screen, so front faces then run clockwise.
    gl.glFrontFace(mirrored ? GL_CW : GL_CCW);
    if (cullBack) {
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
    } else {
        gl.glDisable(GL_CULL_FACE);
    }
    gl.glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.glClearDepthf(1.0f);
    // glClear obeys the scissor test and write masks, so both are set beforehand.
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void endProbeDraw(QOpenGLFunctions& gl, float red, float green, float blue)
{
    gl.glClearColor(red, green, blue, 1.0f);
    gl.glFrontFace(GL_CCW);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_DEPTH_TEST);
}

}  // namespace detail
