/*
 * Runs one probe from start to finish: it takes the framebuffer and mesh buffer from the scope,
 * draws, and copies the pixels out. The null checks come before anything is bound, so a failed
 * probe leaves the image and the GL state set here untouched. Code after them needs a current GL
 * context.
 */
#include "supports/detail/OrvoProbeDraw.h"

#include "supports/OrvoProbeScope.h"
#include "supports/OrvoRendSupportFilterFaceVisitor.h"
#include "supports/detail/OrvoProbeImage.h"
#include "supports/detail/OrvoProbeMesh.h"
#include "supports/detail/OrvoProbeState.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

namespace detail {

OrvoProbeMesh* drawProbe(OrvoProbeScope& scope, const OrvoModelData& mesh, const QMatrix4x4& world,
                         const OrvoProbeView& view, OrvoProbeImage& image)
{
    QOpenGLFramebufferObject* fbo = scope.isReady() ? scope.framebuffer(view.size, view.size) : nullptr;
    OrvoProbeMesh* buffer = fbo ? scope.probeMesh(mesh, world) : nullptr;
    if (!buffer || !buffer->isCreated())
        return nullptr;
    ++OrvoProbeScope::counters().probes;
    QOpenGLFunctions& gl = *QOpenGLContext::currentContext()->functions();
    fbo->bind();
    beginProbeDraw(gl, view.size, view.size, view.mirrored, view.cullBack);
    OrvoRendSupportFilterFaceVisitor render(scope);
    render.setProjection(view.projection);
    render.setView(view.view);
    render.setModelMatrix(world);
    render.setViewBox(view.viewBox);
    render.draw(*buffer);
    // Must come before the release, because the read takes whichever framebuffer is bound.
    image.read(view.size, view.size);
    fbo->release();
    endProbeDraw(gl, 0.941f, 0.949f, 0.961f);
    return buffer;
}

}  // namespace detail
