// Printer-dependent tray of the view and its offscreen images.
#include "view/OrvoWorldView.h"

#include "core/OrvoLayerImageStore.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoComputeInstanceBoundVistor.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoTrayExtents.h"
#include "view/OrvoTraySettings.h"
#include "view/OrvoWorldViewPrivate.h"
#include "view/detail/OrvoViewLog.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QThread>

#include <cmath>

namespace {

constexpr float kImageAspect = 1.3333334f;
constexpr float kEyeDistance = 1000.0f;
constexpr float kImageNear = -500.0f;
constexpr float kImageFar = 5000.0f;
constexpr float kViewGrey = 26.0f / 255.0f;

// width and height are the model's extents across the picture, in scene units rather than pixels;
// margin multiplies them to leave a border.
struct ImageCamera
{
    QVector3D eye;
    QVector3D up;
    float width = 0.0f;
    float height = 0.0f;
    float margin = 1.2f;
};

// Front looks along +Y, top down along -Z and side along +X, each paired with the two box extents
// that lie across that direction.
ImageCamera imageCamera(int kind, const QVector3D& c, const QVector3D& extent)
{
    switch (kind) {
    case OrvoWorldView::FrontImage:
        return {c - QVector3D(0, kEyeDistance, 0), QVector3D(0, 0, 1), extent.x(), extent.z(), 1.2f};
    case OrvoWorldView::TopImage:
        return {c + QVector3D(0, 0, kEyeDistance), QVector3D(0, 1, 0), extent.x(), extent.y(), 1.2f};
    case OrvoWorldView::SideImage:
        return {c - QVector3D(kEyeDistance, 0, 0), QVector3D(0, 0, 1), extent.y(), extent.z(), 1.2f};
    default:
        // From this oblique direction the y and z extents are no exact measure of the outline, so
        // the margin is 2.0 instead of 1.2.
        return {c + QVector3D(500, 800, 500), QVector3D(0, 0, 1), extent.y(), extent.z(), 2.0f};
    }
}

// A fixed 4:3 box around the model; a flat or empty one gets a unit box so
// the projection never divides by zero.
QMatrix4x4 imageProjection(const ImageCamera& camera)
{
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    // The side that is tight for 4:3 sets the scale. A 200 x 50 model has ratio 4, so the half
    // width is 100 * 1.2 = 120 and the half height 90. A 60 x 90 model goes the other way: half
    // height 54, half width 72.
    if (camera.width / camera.height > kImageAspect) {
        halfWidth = camera.width / 2 * camera.margin;
        halfHeight = camera.width / kImageAspect / 2 * camera.margin;
    } else {
        halfHeight = camera.height / 2 * camera.margin;
        halfWidth = camera.height * kImageAspect / 2 * camera.margin;
    }
    // The comparisons are negated so that NaN fails them too; zero height with zero width gives 0
    // / 0 above and ends up here with zero halves.
    if (!(halfWidth > 0.0f) || !(halfHeight > 0.0f) || !std::isfinite(halfWidth) || !std::isfinite(halfHeight)) {
        halfHeight = 1.0f;
        halfWidth = kImageAspect;
    }
    QMatrix4x4 projection;
    // The near plane may be negative in a parallel projection. With the eye 1000 from the centre,
    // the box reaches 1500 towards the viewer and 4000 beyond the centre.
    projection.ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, kImageNear, kImageFar);
    return projection;
}

QVector4D backgroundOf(int kind)
{
    if (kind == OrvoWorldView::PerspectiveImage)
        return QVector4D(0.05f, 0.231f, 0.474f, 1.0f);
    return QVector4D(0.172f, 0.172f, 0.172f, 1.0f);
}

}  // namespace

void OrvoWorldView::printerTypeChanged(OrvoCurrentPrinterType* registry)
{
    Q_UNUSED(registry);
    onPrinterTypeChanged();
}

// Reloads the tray from the current printer and the stored variant, then puts the camera back to
// its home distance and resets the view, so any zoom or pan is given up.
void OrvoWorldView::onPrinterTypeChanged()
{
    const QString model = currentPrinterType()->printerType();
    const QString screenSize = OrvoCurrentPrinterType::printerScreenSize(model);
    const QVector3D area = OrvoPrinterConfigManager::instance()->getPrinterProperty(model).buildArea();
    const OrvoTraySettings tray = OrvoTraySettings::forPrinter(model, screenSize, m_trayVariant, area);
    d->homeDistance = tray.homeDistance;
    d->trayIndicatorLimit = tray.labelLimit;
    d->traySize = tray.size;
    // Truncates to whole units: a size of 200.9 is stored as 200.
    trayExtents() = OrvoTrayExtents{int(tray.size.x()), int(tray.size.y()), int(tray.size.z())};
    // Must follow the assignments to traySize and trayIndicatorLimit, from which it sizes and
    // shows the tray indicator. The line after it keeps the next wheel step from panning for this
    // jump.
    setCameraDistance(d->homeDistance);
    d->lastCameraDistance = d->homeDistance;
    d->tray->setSize(tray.size).setMarginX(tray.marginX).setMarginY(tray.marginY).setGridSpacing(tray.gridSpacing);
    d->tray->rebuild();
    d->viewTransform->resetView();
    update();
}

void OrvoWorldView::onSetMiniTray(int minitray)
{
    // Stored before the reload, which reads it to choose the tray settings.
    m_trayVariant = minitray;
    onPrinterTypeChanged();
}

void OrvoWorldView::fillImageGroup()
{
    // Emptied first, so no model left from an earlier fill is drawn or counted in the bounds.
    d->imageGroup->removeChildren(0, d->imageGroup->getNumChildren());
    for (const spOrvoInstanceRecord& record : d->instanceManager->instanceRecordList()) {
        if (record && record->instance)
            d->imageGroup->addChild(record->instance);
    }
}

// Measures the models, aims a camera at their box and draws them offscreen. A null image means the
// request was refused or no framebuffer could be had.
QImage OrvoWorldView::renderSceneImage(int kind)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "renderSceneImage", "called off the GUI thread");
    // Repeats the assertion's test, because assertions vanish in release builds; there a wrong
    // call logs and returns a null image.
    if (QThread::currentThread() != thread() || !m_glReady || kind < FrontImage || kind > PerspectiveImage) {
        qCWarning(lcView) << "no scene image of kind" << kind << "(wrong thread, kind or no GL context)";
        return QImage();
    }
    fillImageGroup();
    OrvoComputeInstanceBoundVistor bound;
    d->imageGroup->accept(bound);
    const OrvoBoundingBox box = bound.boundingBox();
    QMatrix4x4 projection;
    QMatrix4x4 view;
    // Without a valid box both matrices stay identity and no models are drawn. The result is then
    // a plain background picture, not a null image.
    if (box.valid()) {
        const QVector3D c = box.center();
        const ImageCamera camera = imageCamera(kind, c, box.maximum() - box.minimum());
        view.lookAt(camera.eye, c, camera.up);
        projection = imageProjection(camera);
    }
    const QImage image = drawImageGroup(projection, view, backgroundOf(kind), box.valid());
    // The models belong under the scene root only; keep no second parent.
    d->imageGroup->removeChildren(0, d->imageGroup->getNumChildren());
    return image;
}

QImage OrvoWorldView::drawImageGroup(const QMatrix4x4& projection, const QMatrix4x4& view, const QVector4D& background,
                                     bool drawModels)
{
    // The context must be current before the framebuffer object is created, and stay so until it
    // is destroyed.
    makeCurrent();
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QImage image;
    {
        // The inner block ends the framebuffer's life before doneCurrent(), while its GL resources
        // can still be freed.
        QOpenGLFramebufferObject fbo(ImageWidth, ImageHeight, format);
        // On failure the image stays null, but control still reaches the code that restores the
        // view's GL state.
        if (!fbo.isValid() || !fbo.bind()) {
            qCWarning(lcView) << "no framebuffer for the scene image";
        } else {
            glViewport(0, 0, ImageWidth, ImageHeight);
            glClearColor(background.x(), background.y(), background.z(), background.w());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            OrvoRenderSceneVistor& render = *d->renderVisitor;
            render.reset();
            render.setProjectionMatrix(projection);
            render.pushModelViewMatrix(view);
            if (drawModels)
                d->imageGroup->accept(render);
            render.popModelViewMatrix();
            render.resetProjectionMatrix();
            render.finishFrame();
            // Passing true flips the rows, since GL counts them from the bottom and QImage from
            // the top.
            image = fbo.toImage(true);
            fbo.release();
        }
    }
    // Rebinds the widget's own framebuffer, which need not be number 0. Clear colour and viewport
    // are context state as well, so they are put back for the view.
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    glClearColor(kViewGrey, kViewGrey, kViewGrey, 1.0f);
    const qreal ratio = devicePixelRatioF();
    // GL wants device pixels: a width of 800 at a ratio of 1.5 gives a viewport 1200 wide.
    glViewport(0, 0, int(width() * ratio), int(height() * ratio));
    doneCurrent();
    return image;
}

// The argument has no effect; the picture is stored under a fixed name. After a null image the
// store is not touched, and either failure shows only in the log, as nothing is returned.
void OrvoWorldView::savePerspectivImage(QString unused)
{
    Q_UNUSED(unused);
    const QImage image = renderSceneImage(PerspectiveImage);
    if (image.isNull()) {
        qCWarning(lcView) << "no preview image stored";
        return;
    }
    if (!layerImageStore()->addPngImage(QStringLiteral("preview.png"), image))
        qCWarning(lcView) << "the preview image could not be encoded";
}
