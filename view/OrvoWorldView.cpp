/*
 * Builds the tray scene, ties it to the shared managers and draws it frame by frame. The
 * constructor wires the tree, the listeners and the timer; initializeGL obtains the GL functions
 * and arms a blank frame, and the paint after that one creates the programs before it draws.
 * paintGL stores the projection and view matrices that windowMatrix and pickMatrix later combine,
 * so both describe the last drawn frame. releaseGlObjects undoes the GL half when a context dies,
 * while the destructor takes back the registrations before it frees the private record.
 */
#include "view/OrvoWorldView.h"

#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "dental/OrvoGumLineManager.h"
#include "dental/OrvoText3dModelInstance.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoProgram.h"
#include "scene/TransfromVisitor.h"
#include "scene/detail/OrvoBufferReserver.h"
#include "supportedit/OrvoHemispheroidIndicator.h"
#include "supportedit/OrvoSupportManager.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldViewPrivate.h"
#include "view/UpdateOrvoWorldViewTransfrom.h"
#include "view/detail/OrvoPickTarget.h"
#include "view/detail/OrvoViewLog.h"

#include <QFile>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QSurfaceFormat>

namespace {

constexpr int kTickMilliseconds = 16;
constexpr float kTrackBallRadius = 25.0f;
constexpr int kTrackBallSegments = 100;
constexpr float kRotateCylinderHeight = 30.0f;
constexpr float kBackgroundGrey = 26.0f / 255.0f;
constexpr float kCameraZ = -500.0f;
// The orthographic volume spans eye depths -1000 to 1000; with the camera shift of -500, z from
// -500 to 1500 in front of that shift stays visible.
constexpr float kDepthRange = 1000.0f;

QSurfaceFormat viewFormat(QSurfaceFormat format)
{
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(4);
    return format;
}

}  // namespace

OrvoWorldView::OrvoWorldView(QWidget* parent)
    : QOpenGLWidget(parent), d(std::make_unique<OrvoWorldViewPrivate>())
{
    // The format has to be set before the widget is first shown, because the context is created
    // with it then.
    setFormat(viewFormat(format()));
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt sends move events only while a button is down, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    onPrinterTypeChanged();
    d->drawCallBack = std::make_unique<WorldViewDrawCallBack>(this);
    d->animationClock.start();
    d->trackBall->setSegments(kTrackBallSegments).setRadius(kTrackBallRadius);
    d->trackBall->rebuild();
    d->trackBall->setVisible(false);
    d->rotateCylinderRadius = kTrackBallRadius;
    d->rotateCylinderHeight = kRotateCylinderHeight;
    d->moveIndicator->setOffset(QVector3D(-26, 26, 0));
    d->scaleIndicator->setOffset(QVector3D(26, 26, 0));
    buildSceneTree();
    currentPrinterType()->addPrinterTypeListener(this);
    // The managers are handed raw pointers to objects that d owns, so unregisterEverywhere has to
    // take them back before d is freed.
    d->instanceManager->setDrawCallBack(d->drawCallBack.get());
    d->instanceManager->setSelectedListener(d->trackBallUpdater.get());
    d->supportManager->setRequestDrawCallBack(d->drawCallBack.get());
    d->updateTimer.start(kTickMilliseconds);
    connectManagers();
}

OrvoWorldView::~OrvoWorldView()
{
    d->updateTimer.stop();
    if (d->cameraAnimation)
        d->animationManager->stopAnimation(d->cameraAnimation);
    // The camera callback must not reach a view that is going.
    d->viewTransform->setUpdateCallback(nullptr);
    // Must run while d is alive: it compares the managers' pointers with the objects d holds.
    unregisterEverywhere();
    detail::OrvoBufferReserver::stop(context());
    // The drawables free their GL buffers with the view's context current.
    const bool current = context() && context()->isValid();
    // The base class destroys the context after this destructor has finished, and by then
    // releaseGlObjects must no longer be reachable.
    if (context())
        disconnect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &OrvoWorldView::releaseGlObjects);
    if (current)
        makeCurrent();
    // Freed by hand here, because the member's own destruction would come after doneCurrent, with
    // no context current.
    d.reset();
    if (current)
        doneCurrent();
}

OrvoModelInstanceManager* OrvoWorldView::modelInstanceManager() const
{
    return d->instanceManager;
}

OrvoSupportManager* OrvoWorldView::supportManager() const
{
    return d->supportManager;
}

void OrvoWorldView::buildSceneTree()
{
    // The drag rectangle and its outline are siblings of the camera transform, so camera moves do
    // not touch them; whatever is added to the camera below moves with it.
    d->topGroup->addChild(d->viewTransform);
    d->topGroup->addChild(d->dragRect);
    d->topGroup->addChild(d->dragOutline);
    d->topGroup->setUpdateCallback(d->animationManager);
    const spOrvoGroup& camera = d->viewTransform;
    camera->addChild(d->sceneRoot);
    camera->addChild(d->selectionBox);
    camera->addChild(d->tray);
    camera->addChild(d->trayIndicator);
    camera->addChild(d->pointIndicatorTransform);
    camera->addChild(d->dragFill);
    // These two transforms belong to shared tool objects and are only borrowed;
    // unregisterEverywhere removes them from the tree again.
    camera->addChild(OrvoBoolOperationHelper::instance()->shapeTransform());
    camera->addChild(OrvoModeSpliteHelper::instance()->planeTransform());
    camera->addChild(d->trackBallTransform);
    camera->addChild(d->normalIndicatorTransform);
    camera->addChild(d->hemispheroidTransform);
    camera->addChild(d->moveIndicator);
    camera->addChild(d->scaleIndicator);
    camera->setUpdateCallback(
        QSharedPointer<UpdateOrvoWorldViewTransfrom>::create(OrvoCameraAnimation::targetName(), this));
    d->trackBallTransform->addChild(d->trackBall);
    d->hemispheroidTransform->addChild(d->hemispheroidIndicator);
    d->normalIndicatorTransform->addChild(d->normalIndicator);
    d->pointIndicatorTransform->addChild(d->pointIndicator);
}

void OrvoWorldView::connectManagers()
{
    OrvoModelInstanceManager* manager = d->instanceManager;
    connect(manager, &OrvoModelInstanceManager::hasSelectedInstanceNow, this, &OrvoWorldView::hasSelectedInstance);
    connect(manager, &OrvoModelInstanceManager::hasSelectedInstanceNow, this, [this](bool hasSelection, bool) {
        // When the gadgets do not follow the selection, both are hidden whatever is selected. A
        // disabled manipulator leaves them as they are and skips the repaint. Otherwise they show
        // exactly while something is selected.
        if (!m_manipulatorFollowsSelection) {
            d->trackBall->setVisible(false);
            d->selectionBox->setVisible(false);
        } else if (!m_manipulatorEnabled) {
            return;
        } else {
            d->trackBall->setVisible(hasSelection);
            d->selectionBox->setVisible(hasSelection);
        }
        update();
    });
    connect(&d->updateTimer, &QTimer::timeout, this, &OrvoWorldView::onUpdateTick);
    connect(d->text3d.get(), &OrvoText3dModelInstance::fontUnavailable, this, &OrvoWorldView::fontUnavailable);
    // Connected by name at run time: renaming the signal or the slot still compiles, but the
    // connection then fails with no more than a warning.
    connect(d->supportManager, SIGNAL(sig_supportEditModeChanged(QString)), this,
            SLOT(onSupportEditModeChanged(QString)));
    connect(OrvoModeSpliteHelper::instance(), &OrvoModeSpliteHelper::sig_update, this, [this] { update(); });
    connect(OrvoBoolOperationHelper::instance(), &OrvoBoolOperationHelper::sig_update, this, [this] { update(); });
}

void OrvoWorldView::unregisterEverywhere()
{
    currentPrinterType()->removePrinterTypeListener(this);
    OrvoModelInstanceManager* manager = d->instanceManager;
    manager->removeTrayCollisionListener(d->trayCollisioner.get());
    manager->removeBoundingBoxListener(d->boxUpdater.get());
    manager->removeBoundingBoxListener(d->rotateCentreUpdater.get());
    // From here on, a single-owner slot is cleared only if it still holds this view's object, so a
    // registration made since by another view survives.
    if (manager->selectedListener() == d->trackBallUpdater.get())
        manager->setSelectedListener(nullptr);
    if (manager->drawCallBack() == d->drawCallBack.get())
        manager->setDrawCallBack(nullptr);
    if (manager->rootGroup() == d->sceneRoot)
        manager->setRootGroup(nullptr);
    OrvoSupportManager* supports = d->supportManager;
    if (supports->requestDrawCallBack() == d->drawCallBack.get())
        supports->setRequestDrawCallBack(nullptr);
    if (supports->sceneRoot() == d->sceneRoot)
        supports->setSceneRoot(nullptr);
    // The tool objects outlive the view; their transforms leave its tree.
    d->viewTransform->removeChild(OrvoBoolOperationHelper::instance()->shapeTransform());
    d->viewTransform->removeChild(OrvoModeSpliteHelper::instance()->planeTransform());
}

// The programs and textures of the scene wait for the second frame (see
// paintGL): the first one is drawn while the window is being shown.
void OrvoWorldView::initializeGL()
{
    m_glFunctions = initializeOpenGLFunctions();
    // With the flag left false, paintGL returns at once, so no GL call is made through unresolved
    // functions.
    if (!m_glFunctions) {
        qCWarning(lcView) << "OpenGL 2.1 functions are not available in this context";
        Q_EMIT errorAboutOpenGL();
        return;
    }
    glClearColor(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, 1.0f);
    // Large meshes being loaded get their buffers allocated beside the load.
    detail::OrvoBufferReserver::start(context());
    // initializeGL runs again for each new context; the unique connection keeps the slot from
    // being attached twice to the same one.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &OrvoWorldView::releaseGlObjects,
            Qt::UniqueConnection);
    m_blankFrameDue = true;
}

void OrvoWorldView::setUpGlScene()
{
    setUpStateSets();
    d->pickProgram = loadProgram(QStringLiteral(":/shader/vshaderPicked.glsl"),
                                 QStringLiteral(":/shader/fshaderPicked.glsl"));
    d->pickFaceProgram = loadProgram(QStringLiteral(":/shader/vshaderPickFace.glsl"),
                                     QStringLiteral(":/shader/fshaderPickFace.glsl"));
    d->renderVisitor->initializeOpenGLFunctions();
    // Set even when a program above came back null, so a failed load is not repeated on every
    // frame.
    m_glReady = true;
    Q_EMIT contextConstructed();
}

namespace {

// The source with "#define <define>" after its #version line, which must stay
// first; empty when the file cannot be read.
QByteArray sourceWithDefine(const QString& file, const char* define)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    QByteArray code = source.readAll();
    // The insertion point is just past the first line break: for "#version 120" and a newline it
    // is 13. A source without the directive gets the define at position 0.
    const int versionEnd = code.startsWith("#version") ? code.indexOf('\n') + 1 : 0;
    code.insert(versionEnd, QByteArray("#define ") + define + '\n');
    return code;
}

bool addFragmentShader(QOpenGLShaderProgram& program, const QString& file, const char* define)
{
    if (!define)
        return program.addShaderFromSourceFile(QOpenGLShader::Fragment, file);
    const QByteArray code = sourceWithDefine(file, define);
    // Empty code stands for an unreadable file and counts as failure, just like a compile error.
    return !code.isEmpty() && program.addShaderFromSourceCode(QOpenGLShader::Fragment, code);
}

}  // namespace

QSharedPointer<QOpenGLShaderProgram> OrvoWorldView::loadProgram(const QString& vertex, const QString& fragment,
                                                                const char* fragmentDefine)
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    // Evaluation stops at the first failing step, so linking is tried only after both shaders have
    // been added. The context must be current here.
    const bool ok = program->addShaderFromSourceFile(QOpenGLShader::Vertex, vertex)
                    && addFragmentShader(*program, fragment, fragmentDefine) && program->link();
    if (!ok) {
        qCWarning(lcView).noquote() << "shader program" << vertex << fragment << "failed:" << program->log();
        Q_EMIT errorAboutOpenGL();
        return {};
    }
    return program;
}

void OrvoWorldView::releaseGlObjects()
{
    if (!d)
        return;
    detail::OrvoBufferReserver::stop(context());
    // Qt may emit the signal while another context or none is current, and GL objects have to be
    // freed in the context that made them.
    makeCurrent();
    // Every program dies with this context; the next initializeGL makes new ones.
    for (const QSharedPointer<OrvoProgram>& attribute : d->programAttributes) {
        attribute->setProgram(nullptr);
        attribute->setUnclippedProgram(nullptr);
    }
    d->programAttributes.clear();
    d->pickProgram.reset();
    d->pickFaceProgram.reset();
    d->pickTarget->release();
    // Makes paintGL run setUpGlScene again after the next context's blank frame.
    m_glReady = false;
    // Nothing is drawn until the next context has been initialised.
    m_glFunctions = false;
    doneCurrent();
}

void OrvoWorldView::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    const GLenum buffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, buffers);
    // The visible height depends on the camera distance alone and the width follows the shape of
    // the widget: 800 x 400 gives a ratio of 2, twice as wide as high. A zero height counts as 1
    // to avoid dividing by zero.
    d->aspectRatio = float(w) / float(h == 0 ? 1 : h);
    const float s = viewExtent(d->cameraDistance);
    d->viewHeight = s;
    d->viewWidth = s * d->aspectRatio;
}

void OrvoWorldView::resizeEvent(QResizeEvent* event)
{
    // Skipping the base handler also skips resizeGL, so a collapsed widget keeps its last aspect
    // ratio and view size.
    if (width() == 0)
        return;
    QOpenGLWidget::resizeEvent(event);
}

void OrvoWorldView::paintGL()
{
    if (!m_glFunctions)
        return;
    // The gizmo outlines mark the stencil; each frame starts from a clear one.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // This frame stays cleared; update() queues the next paint, which sets up the scene and draws
    // it.
    if (m_blankFrameDue) {
        m_blankFrameDue = false;
        update();
        return;
    }
    if (!m_glReady)
        setUpGlScene();
    d->projectionMatrix.setToIdentity();
    // The origin sits a quarter of the way up the view: a height of 200 shows y from -50 to 150.
    d->projectionMatrix.ortho(-d->viewWidth / 2, d->viewWidth / 2, -d->viewHeight / 4, 3 * d->viewHeight / 4,
                              -kDepthRange, kDepthRange);
    d->viewMatrix.setToIdentity();
    d->viewMatrix.translate(0, 0, kCameraZ);
    OrvoRenderSceneVistor& render = *d->renderVisitor;
    render.reset();
    render.setProjectionMatrix(d->projectionMatrix);
    // Pushed as the base of the stack before the tree is visited, and popped after it so that the
    // stack ends balanced.
    render.pushModelViewMatrix(d->viewMatrix);
    render.setViewMatrix(d->viewMatrix);
    d->topGroup->accept(render);
    render.popModelViewMatrix();
    render.resetProjectionMatrix();
    render.finishFrame();
    // Comes after both matrices have been assigned above, since windowMatrix reads them from d.
    d->supportManager->setViewMatrix(windowMatrix());
    requestRayTreesAfterFrame();
    QMatrix4x4 camera;
    d->viewTransform->computeLocalToWorldMatrix(camera);
    // Taken from the camera as it stands after the traversal, so it matches the frame just drawn.
    d->inverseViewRotation = quaternionFromMatrix(camera).inverted();
}

QMatrix4x4 OrvoWorldView::viewportMatrix() const
{
    // The GL viewport spans the whole widget: an odd size has a half pixel
    // in its half width or height.
    QMatrix4x4 viewport;
    // The later call acts on a point first, so this maps x to (x + 1) * width / 2. At width 801
    // the centre, 0, lands on 400.5, and depth -1 to 1 becomes 0 to 1.
    viewport.scale(float(width()) / 2.0f, float(height()) / 2.0f, 0.5f);
    viewport.translate(1, 1, 1);
    return viewport;
}

QMatrix4x4 OrvoWorldView::trayPathMatrix() const
{
    QMatrix4x4 path;
    OrvoNodePath nodes;
    d->tray->firstParentalNodePath(nodes);
    TransfromVisitor collect(&path, TransfromVisitor::LocalToWorld);
    // Each node on the path adds its own transform to the matrix; the camera transform, the tray's
    // parent, is among them.
    for (OrvoNode* node : nodes)
        node->accept(collect);
    return path;
}

QMatrix4x4 OrvoWorldView::windowMatrix() const
{
    // Read from right to left: tray path, view, projection, viewport. Projection and view come
    // from the last paint, while the tray path and the widget size are read at the time of the
    // call.
    return viewportMatrix() * d->projectionMatrix * d->viewMatrix * trayPathMatrix();
}

QMatrix4x4 OrvoWorldView::pickPixelMatrix() const
{
    const float ratio = float(devicePixelRatioF());
    QMatrix4x4 pixels;
    // The scale acts first, then the half-pixel shift. At a ratio of 2, window x 10.25 becomes
    // 20.5, the centre of device pixel 20, and the shift turns it into exactly 20. Depth is
    // unchanged.
    pixels.translate(-0.5f, -0.5f, 0.0f);
    pixels.scale(ratio, ratio, 1.0f);
    return pixels;
}

QMatrix4x4 OrvoWorldView::pickMatrix() const
{
    return pickPixelMatrix() * windowMatrix();
}

void OrvoWorldView::setThickness(float thickness)
{
    // Stored without a repaint, unlike the setters below.
    d->layerThickness = thickness;
}

void OrvoWorldView::needUpdate()
{
    update();
}

void OrvoWorldView::onCanAddTextToModel(bool armed)
{
    d->textAddArmed = armed;
    update();
}

void OrvoWorldView::clearTrayVariantFlag(bool visible)
{
    // Despite the method's name, true shows the frame and false hides it.
    d->tray->centreFrameVisible = visible;
    update();
}
