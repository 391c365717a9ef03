/*
 * Draws a model instance, seen straight down the z axis, into an offscreen framebuffer and hands
 * back the pixels as an image. render guards the context: it makes the view's context current,
 * leaves the drawing to silhouetteDraw and releases the context on each path after that. The
 * framebuffer lives only inside silhouetteDraw, so its pixels are read back before it is freed.
 */
#include "dental/OrvoSilhouetteRenderer.h"

#include "dental/OrvoModelInstanceFboToImgVistor.h"
#include "scene/OrvoModelInstance.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <memory>

namespace {

// The view's background, set back after each render.
constexpr float kSilhouetteBackground[4] = {0.941f, 0.949f, 0.961f, 1.0f};

QImage silhouetteDraw(OrvoModelInstance& instance, float farPlane)
{
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    auto fbo = std::make_unique<QOpenGLFramebufferObject>(OrvoSilhouetteRenderer::kSize, OrvoSilhouetteRenderer::kSize,
                                                          QOpenGLFramebufferObject::Depth);
    if (!fbo->isValid() || !fbo->bind())
        return QImage();
    const OrvoBoundingBox box = instance.getBound();
    const QVector3D centre = (box.minimum() + box.maximum()) / 2;
    // The eye stands one box height above the centre, so the box lies between 0.5 and 1.5 heights
    // from it. For a box 10 high, depths run from 5 to 15, and a farPlane below 15 cuts off the
    // bottom.
    const QVector3D eye = centre + QVector3D(0, 0, box.zMax() - box.zMin());
    QMatrix4x4 view;
    view.lookAt(eye, centre, QVector3D(0, 1, 0));
    QMatrix4x4 projection;
    projection.ortho(-50, 50, -50, 50, 0.001f, farPlane);
    f->glClearColor(0, 0, 0, 1);
    f->glViewport(0, 0, OrvoSilhouetteRenderer::kSize, OrvoSilhouetteRenderer::kSize);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    f->glEnable(GL_DEPTH_TEST);
    {
        OrvoModelInstanceFboToImgVistor visitor;
        visitor.setView(view);
        visitor.setProjection(projection);
        if (visitor.isReady())
            instance.accept(visitor);
    }
    QImage image = fbo->toImage();
    fbo->release();
    fbo.reset();
    f->glClearColor(kSilhouetteBackground[0], kSilhouetteBackground[1], kSilhouetteBackground[2],
                    kSilhouetteBackground[3]);
    return image;
}

}  // namespace

void OrvoSilhouetteRenderer::setView(QOpenGLWidget* view)
{
    m_view = view;
}

QImage OrvoSilhouetteRenderer::render(OrvoModelInstance& instance, float farPlane) const
{
    // m_view turns null by itself when the widget is destroyed, and a widget not yet initialised
    // has no context.
    if (!m_view || !m_view->context())
        return QImage();
    m_view->makeCurrent();
    if (!QOpenGLContext::currentContext()) {
        m_view->doneCurrent();
        return QImage();
    }
    QImage image = silhouetteDraw(instance, farPlane);
    m_view->doneCurrent();
    return image;
}
