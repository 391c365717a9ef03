#pragma once

class QOpenGLFunctions;

namespace detail {

// The fixed-function state of a probe draw: viewport, depth test, winding
// and culling set; blending, dithering, multisampling, scissor and stencil
// off, so that every pixel holds one face code exactly.
void beginProbeDraw(QOpenGLFunctions& gl, int width, int height, bool mirrored, bool cullBack);
// What a probe leaves behind: this clear colour, culling off, the depth test
// on, counter-clockwise front faces.
void endProbeDraw(QOpenGLFunctions& gl, float red, float green, float blue);

}  // namespace detail
