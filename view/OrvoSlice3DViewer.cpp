/*
 * Shows a sliced print as a stack of layers in an orthographic view, together with models and
 * supports cut at the shown height. The constructor builds the scene tree; initializeGL later
 * hangs the shader programs on its nodes and opens painting through m_glReady. The layer calls
 * fill the stack or the single current layer and move the clip plane, and paintGL walks the tree
 * with a render visitor. Mouse and wheel change the camera node and the view extents, from which
 * paintGL makes the projection. Several calls hold a ContextGuard so that GL objects freed outside
 * a paint go with the context current.
 */
#include "view/OrvoSlice3DViewer.h"

#include "printer/OrvoCurrentPrinterType.h"
#include "printer/OrvoPrinterConfigManager.h"
#include "scene/OrvoProgram.h"
#include "scene/OrvoRenderSceneVistor.h"
#include "scene/OrvoStateSet.h"
#include "scene/OrvoTriangleIndicesFunctor.h"
#include "scene/OrvoUniform.h"
#include "scene/TriangleIndexFunctor.h"
#include "view/detail/OrvoViewLog.h"

#include <QHash>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr float kViewerBackgroundGrey = 26.0f / 255.0f;
// With a depth range of -1000 to 1000 this shift shows z from -500 to 1500 while the camera node
// is unturned.
constexpr float kViewerCameraZ = -500.0f;
constexpr float kViewerDepthRange = 1000.0f;
constexpr float kTurnPerPixel = 0.3f;
// A usual wheel notch of 120 changes the camera distance by 15.
constexpr double kViewerDistancePerDelta = 0.125;
// Lower stacks get no layers, which also keeps the colour ramps from dividing by a height near
// zero.
constexpr float kMinimumStack = 0.01f;
// Contours are cut a hair below their height, so the layer itself shows.
constexpr float kContourClipOffset = 0.001f;
const QVector4D kOutlineColour(0.4f, 1.0f, 0.4f, 1.0f);
constexpr float kOutlineWidth = 2.0f;
// Each full-size layer image is freed once up, and the C library keeps what
// it freed; a step through the layers returns it at most this often.
constexpr int kMemoryReturnMs = 250;
const QVector4D kCurrentLayerColour(0.1f, 0.9f, 0.9f, 1.0f);
const QString kMervLite = QStringLiteral("MERV LITE");

constexpr int On = OrvoStateAttribute::ON;
constexpr int Override = OrvoStateAttribute::OVERRIDE;

QVector3D rgb(int r, int g, int b)
{
    return QVector3D(float(r), float(g), float(b)) / 255.0f;
}

void addVec3(OrvoStateSet& set, const char* name, const QVector3D& value, int flags)
{
    set.addUniform(spOrvoUniform::create(QString::fromLatin1(name), value), flags);
}

void addFloat(OrvoStateSet& set, const char* name, float value, int flags)
{
    set.addUniform(spOrvoUniform::create(QString::fromLatin1(name), value), flags);
}

QVector3D currentBuildArea()
{
    return OrvoPrinterConfigManager::instance()->getPrinterProperty(currentPrinterType()->printerType()).buildArea();
}

// Keeps the viewer's context current while GL objects of replaced layers are
// freed outside a paint; nothing without a context.
class ContextGuard
{
public:
    // Makes the context current only if it is not so already, and notes that in m_made. In
    // clearLayers the guard of removeStackLayers therefore finds the outer one's context and
    // leaves it current when it ends.
    explicit ContextGuard(QOpenGLWidget& widget) : m_widget(widget)
    {
        m_made = widget.context() && widget.context()->isValid()
                 && QOpenGLContext::currentContext() != widget.context();
        if (m_made)
            widget.makeCurrent();
    }
    ~ContextGuard()
    {
        if (m_made)
            m_widget.doneCurrent();
    }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    QOpenGLWidget& m_widget;
    bool m_made = false;
};

// The layer shader discards a grey below 0.1, that is 25 of 255 or less.
constexpr uchar kDiscardedGrey = 25;

// Whether a byte of the eight is above the discarded grey: the low seven bits
// plus 127 - 25 carry into the top bit exactly for 26..127, and the word's
// own top bit marks 128..255.
bool anyShownTexel(const uchar* eight)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t tops = 0x8080808080808080ull;
    std::uint64_t word;
    std::memcpy(&word, eight, sizeof word);
    // Adding 102 takes 25 to 127, top bit clear, and 26 to 128, top bit set. The masked bytes are
    // at most 127, so a sum is at most 229 and nothing carries into the next byte.
    return ((((word & ~tops) + ones * (127 - kDiscardedGrey)) | word) & tops) != 0;
}

// The first and last columns the shader keeps, -1 for none; eight bytes at a
// time over the discarded part, which is most of a layer's frame.
int firstShownTexel(const uchar* row, int width)
{
    int x = 0;
    // Stops at a block with a shown byte or when fewer than eight bytes are left; the loop below
    // then finds the column.
    while (x + 8 <= width && !anyShownTexel(row + x))
        x += 8;
    for (; x < width; ++x) {
        if (row[x] > kDiscardedGrey)
            return x;
    }
    return -1;
}

int lastShownTexel(const uchar* row, int width)
{
    // x is one past the next column to test. Single steps first bring it down to a multiple of
    // eight so that the blocks end exactly at 0: a width of 20 tests columns 19 to 16 alone, then
    // 15 to 8 and 7 to 0 as blocks.
    int x = width;
    for (; x % 8 != 0; --x) {
        if (row[x - 1] > kDiscardedGrey)
            return x - 1;
    }
    while (x >= 8 && !anyShownTexel(row + x - 8))
        x -= 8;
    for (; x > 0; --x) {
        if (row[x - 1] > kDiscardedGrey)
            return x - 1;
    }
    return -1;
}

}  // namespace

OrvoSlice3DViewer::OrvoSlice3DViewer(QWidget* parent)
    : QOpenGLWidget(parent), m_render(QSharedPointer<OrvoRenderSceneVistor>::create())
{
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    m_memoryReturn.setSingleShot(true);
    m_memoryReturn.setInterval(kMemoryReturnMs);
    connect(&m_memoryReturn, &QTimer::timeout, this, &OrvoSlice3DViewer::returnFreedMemory);
    // Moves without a button must arrive too: wheelEvent zooms about m_lastMousePosition, which
    // mouseMoveEvent keeps up to date.
    setMouseTracking(true);
    buildScene();
    updateExtents();
}

OrvoSlice3DViewer::~OrvoSlice3DViewer()
{
    // Held to the end of the body, so that what the nodes free in GL goes while the context still
    // exists; the base class destroys it afterwards.
    ContextGuard guard(*this);
    m_programs.clear();
    m_root.reset();
    m_camera.reset();
    m_stack.reset();
    m_currentOutline.reset();
    m_currentLayer.reset();
    m_models.reset();
    m_supports.reset();
    m_clip.reset();
    m_tray.reset();
}

// The tray hangs beside the clip node and the rest below it, so the clip plane cuts layers, models
// and supports and leaves the tray whole. The camera node sits above both and moves them together.
void OrvoSlice3DViewer::buildScene()
{
    m_root = spOrvoGroup::create();
    m_camera = spOrvoWorldViewTransfrom::create();
    m_tray = QSharedPointer<OrvoWorldViewTray>::create();
    m_clip = spOrvoClipNode::create();
    m_stack = spOrvoOutline::create();
    m_currentOutline = spOrvoOutline::create();
    m_currentLayer = spOrvoSliceLayer::create();
    // A new layer image comes with every step: the old one goes as soon as
    // it is up, rather than living on beside the next.
    m_currentLayer->setKeepImage(false);
    m_models = spOrvoGroup::create();
    m_supports = spOrvoGroup::create();
    m_root->addChild(m_camera);
    m_camera->addChild(m_tray);
    m_camera->addChild(m_clip);
    m_clip->addChild(m_stack);
    m_clip->addChild(m_currentOutline);
    m_currentOutline->addChild(m_currentLayer);
    m_clip->addChild(m_models);
    m_clip->addChild(m_supports);
    for (const spOrvoOutline& outline : {m_stack, m_currentOutline}) {
        outline->setColor(kOutlineColour);
        outline->setWidth(kOutlineWidth);
    }
}

float OrvoSlice3DViewer::viewExtent(float distance)
{
    // The extent falls with the square of the distance, so zoom gets finer close up: half of
    // kFarthest shows a quarter of the farthest extent.
    const float r = distance / kFarthest;
    return kFarthest * r * r;
}

// paintGL takes its projection from these two values, so they must follow a change of camera
// distance or aspect.
void OrvoSlice3DViewer::updateExtents()
{
    m_orthoHeight = viewExtent(m_cameraDistance);
    m_orthoWidth = m_aspect * m_orthoHeight;
}

// A failure is logged. With checked set it gives null, so the caller can leave the node without a
// program; otherwise the program is wrapped all the same. The attributes kept in m_programs let
// releaseGlObjects reach them later.
QSharedPointer<OrvoProgram> OrvoSlice3DViewer::programAttribute(const QString& vertex, const QString& fragment,
                                                                  bool checked)
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    const bool compiled = program->addShaderFromSourceFile(QOpenGLShader::Vertex, vertex)
                          && program->addShaderFromSourceFile(QOpenGLShader::Fragment, fragment);
    const bool linked = program->link();
    if (!compiled || !linked) {
        qCWarning(lcView).noquote() << "slice viewer program" << vertex << fragment << "failed:" << program->log();
        if (checked)
            return {};
    }
    auto attribute = QSharedPointer<OrvoProgram>::create(program);
    m_programs.append(attribute);
    return attribute;
}

void OrvoSlice3DViewer::setupBaseProgram()
{
    const spOrvoStateSet set = m_root->getOrCreateStateSet();
    set->setMode(GL_DEPTH_TEST, On);
    set->setMode(GL_MULTISAMPLE, On);
    set->setAttribute(programAttribute(QStringLiteral(":/shader/vshader.glsl"), QStringLiteral(":/shader/fshader.glsl"),
                                       false));
}

void OrvoSlice3DViewer::setupLightProgram()
{
    // Set on the clip node, so the tray, which is not below it, stays with the root's program.
    const spOrvoStateSet set = m_clip->getOrCreateStateSet();
    set->setAttribute(programAttribute(QStringLiteral(":/shader/vshaderLightSlice.glsl"),
                                       QStringLiteral(":/shader/fshaderLightSlice.glsl"), false));
    const QVector3D front = rgb(0, 163, 224);
    const QVector3D back = rgb(50, 50, 50);
    const QVector3D specular(0.2f, 0.2f, 0.2f);
    OrvoStateSet& s = *set;
    addVec3(s, "frontMaterial.ambient", front, Override);
    addVec3(s, "frontMaterial.diffuse", front, Override);
    addVec3(s, "frontMaterial.specular", specular, On);
    addFloat(s, "frontMaterial.shininess", 16.0f, On);
    addVec3(s, "backMaterial.ambient", back, Override);
    addVec3(s, "backMaterial.diffuse", back, Override);
    addVec3(s, "backMaterial.specular", specular, On);
    addFloat(s, "backMaterial.shininess", 16.0f, On);
    addVec3(s, "light.ambient", QVector3D(0.5f, 0.5f, 0.5f), On);
    addVec3(s, "light.diffuse", QVector3D(1, 1, 1), On);
    addVec3(s, "light.specular", QVector3D(1, 1, 1), On);
    addVec3(s, "light.position", QVector3D(900, 900, 900), On);
}

void OrvoSlice3DViewer::setupLayerProgram()
{
    for (const spOrvoOutline& outline : {m_stack, m_currentOutline}) {
        const QSharedPointer<OrvoProgram> program = programAttribute(
            QStringLiteral(":/shader/vshaderSliceLayer.glsl"), QStringLiteral(":/shader/fshaderSliceLayer.glsl"), true);
        // A program that failed stays out: the layers draw with the one above.
        if (!program)
            continue;
        const spOrvoStateSet set = outline->getOrCreateStateSet();
        set->setAttribute(program);
        set->addUniform(spOrvoUniform::create(QStringLiteral("color"), QVector4D(0.0f, 163.0f / 255.0f, 164.0f / 255.0f,
                                                                                 1.0f)),
                        On);
    }
}

void OrvoSlice3DViewer::initializeGL()
{
    if (!initializeOpenGLFunctions()) {
        qCWarning(lcView) << "OpenGL 2.1 functions are not available to the slice viewer";
        return;
    }
    glClearColor(kViewerBackgroundGrey, kViewerBackgroundGrey, kViewerBackgroundGrey, 1.0f);
    // Qt calls initializeGL again when the widget gets a new context, so programs of the former
    // one are dropped and the setup starts afresh.
    m_programs.clear();
    setupBaseProgram();
    setupLightProgram();
    setupLayerProgram();
    m_render->initializeOpenGLFunctions();
    // The programs must go before their context does; the unique connection keeps a repeated call
    // with the same context from running the slot twice.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &OrvoSlice3DViewer::releaseGlObjects,
            Qt::UniqueConnection);
    // Set last, so paintGL draws nothing after the early return above.
    m_glReady = true;
}

void OrvoSlice3DViewer::releaseGlObjects()
{
    makeCurrent();
    // The scene's state sets share these attributes, so clearing the list alone would not let go
    // of the programs.
    for (const QSharedPointer<OrvoProgram>& program : std::as_const(m_programs))
        program->setProgram(nullptr);
    m_programs.clear();
    m_glReady = false;
    doneCurrent();
}

void OrvoSlice3DViewer::resizeGL(int w, int h)
{
    // Qt passes sizes in device-independent pixels but the viewport wants real ones: a width of
    // 800 at a ratio of 1.5 becomes 1200.
    const qreal ratio = devicePixelRatioF();
    if (m_glReady)
        glViewport(0, 0, int(w * ratio), int(h * ratio));
    m_aspect = float(w) / float(h == 0 ? 1 : h);
    updateExtents();
}

void OrvoSlice3DViewer::paintGL()
{
    if (!m_glReady)
        return;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const float W = m_orthoWidth;
    const float H = m_orthoHeight;
    m_projection.setToIdentity();
    // The vertical range runs from -H/4 to 3H/4, which puts the origin a quarter up the view: a
    // height of 400 spans -100 to 300. wheelEvent relies on the same quarter.
    m_projection.ortho(-W / 2, W / 2, H / 4 - H / 2, H / 4 + H / 2, -kViewerDepthRange, kViewerDepthRange);
    m_view.setToIdentity();
    m_view.translate(0, 0, kViewerCameraZ);
    // The current layer drops its image once it is up. Comparing before and after the frame tells
    // whether that happened in this paint, when there is memory to hand back.
    const bool layerImageHeld = m_currentLayer->heldImageBytes() > 0;
    OrvoRenderSceneVistor& render = *m_render;
    render.reset();
    render.setSkipSupports(false);
    render.setProjectionMatrix(m_projection);
    render.pushModelViewMatrix(m_view);
    m_root->accept(render);
    render.popModelViewMatrix();
    render.resetProjectionMatrix();
    render.finishFrame();
    if (layerImageHeld && m_currentLayer->heldImageBytes() == 0)
        scheduleMemoryReturn();
}

void OrvoSlice3DViewer::scheduleMemoryReturn()
{
    // A running timer is not restarted, so quick steps through the layers cannot keep putting the
    // return off.
    if (!m_memoryReturn.isActive())
        m_memoryReturn.start();
}

void OrvoSlice3DViewer::returnFreedMemory()
{
#if defined(__GLIBC__)
    // malloc_trim gives free heap memory back to the system; with another C library this slot does
    // nothing.
    malloc_trim(0);
#endif
}

void OrvoSlice3DViewer::mousePressEvent(QMouseEvent* event)
{
    m_lastMousePosition = event->position().toPoint();
}

void OrvoSlice3DViewer::mouseReleaseEvent(QMouseEvent* /*event*/) {}

void OrvoSlice3DViewer::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const QPoint delta = position - m_lastMousePosition;
    if (event->buttons() & Qt::RightButton) {
        m_camera->tilt(float(delta.y()) * kTurnPerPixel);
        m_camera->turn(float(delta.x()) * kTurnPerPixel);
    } else if (event->buttons() & Qt::MiddleButton) {
        const QRect viewport(0, 0, width(), height());
        const QMatrix4x4 identity;
        // Both points go back through the last painted projection; y is flipped because Qt counts
        // down from the top and GL up from the bottom. The fixed view shift would cancel in the
        // difference, so the identity serves as view matrix. Ten pixels across an 800 pixel widget
        // showing 400 units pan by 5.
        const QVector3D last = QVector3D(float(m_lastMousePosition.x()), float(height() - m_lastMousePosition.y()), 0)
                                   .unproject(identity, m_projection, viewport);
        const QVector3D now =
            QVector3D(float(position.x()), float(height() - position.y()), 0).unproject(identity, m_projection, viewport);
        m_camera->pan(now - last);
    }
    m_lastMousePosition = position;
    update();
}

void OrvoSlice3DViewer::wheelEvent(QWheelEvent* event)
{
    double next = double(m_cameraDistance) - event->angleDelta().y() * kViewerDistancePerDelta;
    m_cameraDistance = float(std::max(double(kNearest), std::min(double(kFarthest), next)));
    updateExtents();
    // The pan is the cursor point's shift between the old and new extents. If the width goes from
    // 400 to 300 with the cursor at the left edge, that edge moves from -200 to -150, and (400 -
    // 300) * 0.5 pans by the same 50. The 0.25 matches the origin's place in paintGL's vertical
    // range.
    const float h0 = viewExtent(m_previousCameraDistance);
    const float w0 = m_aspect * h0;
    const float mx = float(m_lastMousePosition.x());
    const float my = float(m_lastMousePosition.y());
    const float widgetW = float(std::max(1, width()));
    const float widgetH = float(std::max(1, height()));
    // The scene point under the cursor stays under it.
    m_camera->pan(QVector3D((w0 - m_orthoWidth) * (0.5f - mx / widgetW),
                            (h0 - m_orthoHeight) * (0.25f - (widgetH - my) / widgetH), 0.0f));
    m_previousCameraDistance = m_cameraDistance;
    update();
    event->accept();
}

void OrvoSlice3DViewer::updateTray()
{
    const QString type = currentPrinterType()->printerType();
    m_screenSize = OrvoCurrentPrinterType::printerScreenSize(type);
    m_cameraDistance = OrvoCurrentPrinterType::cameraDistance(m_screenSize);
    // Both distances start equal, so the next wheel step measures its pan from the new distance
    // and not from the former one.
    m_previousCameraDistance = m_cameraDistance;
    const QVector3D area = OrvoPrinterConfigManager::instance()->getPrinterProperty(type).buildArea();
    float spacing = 10.0f, marginX = 0.0f, marginY = 0.0f;
    OrvoCurrentPrinterType::trayScale(m_screenSize, spacing, marginX, marginY);
    // This type's margins replace the ones trayScale gave; the spacing stays.
    if (type == kMervLite) {
        marginX = 5.3f;
        marginY = 1.4f;
    }
    m_tray->setSize(area).setGridSpacing(spacing).setMarginX(marginX).setMarginY(marginY);
    {
        ContextGuard guard(*this);
        m_tray->rebuild();
    }
    updateExtents();
}

void OrvoSlice3DViewer::setModels(const QList<spOrvoNode>& models)
{
    m_models->removeChildren(0, m_models->getNumChildren());
    for (const spOrvoNode& model : models) {
        if (model)
            m_models->addChild(model);
    }
    update();
}

void OrvoSlice3DViewer::setSupports(const SupportMap& supports)
{
    m_supports->removeChildren(0, m_supports->getNumChildren());
    for (const spSupportInstanceList& list : supports) {
        if (!list)
            continue;
        // as_const keeps the loop from detaching, and so copying, the shared list.
        for (const spOrvoSupportInstance& part : std::as_const(*list)) {
            if (part)
                m_supports->addChild(part);
        }
    }
    update();
}

void OrvoSlice3DViewer::clearModels()
{
    m_models->removeChildren(0, m_models->getNumChildren());
    m_supports->removeChildren(0, m_supports->getNumChildren());
    update();
}

void OrvoSlice3DViewer::removeStackLayers()
{
    // Only the scene children go here; clearLayers also empties the map by height.
    ContextGuard guard(*this);
    m_stack->removeChildren(0, m_stack->getNumChildren());
}

void OrvoSlice3DViewer::clearLayers()
{
    // Held over both steps, since the map may keep the last reference to a layer, whose GL objects
    // would then be freed as it is cleared.
    ContextGuard guard(*this);
    removeStackLayers();
    m_stack->layersByHeight().clear();
}

void OrvoSlice3DViewer::setDisplayMode(int mode)
{
    // Either mode takes out models, supports and stack layers; the value itself is not kept, and
    // another one changes nothing.
    if (mode != 0 && mode != 1)
        return;
    clearModels();
    clearLayers();
}

void OrvoSlice3DViewer::setLayerHeight(float height)
{
    if (!std::isfinite(height))
        return;
    // The plane keeps points where height - z is at least 0: at height 5, z = 3 gives 2 and stays,
    // while z = 7 gives -2 and is cut.
    m_clip->setClipPlane(QVector4D(0.0f, 0.0f, -1.0f, height));
    QMap<float, spOrvoSliceLayer>& layers = m_stack->layersByHeight();
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        // The comparison is strict, so a stack layer exactly at the height is hidden too.
        if (it.value())
            it.value()->setVisible(it.key() < height);
    }
}

QSharedPointer<OrvoSlice3DViewer::VertexList> OrvoSlice3DViewer::buildAreaRectangle(float height) const
{
    return buildAreaRectangle(height, QRectF(0.0, 0.0, 1.0, 1.0));
}

QSharedPointer<OrvoSlice3DViewer::VertexList> OrvoSlice3DViewer::buildAreaRectangle(float height,
                                                                                    const QRectF& window) const
{
    const QVector3D area = currentBuildArea();
    // The window is in fractions of the build area, which is centred on the origin: with an area
    // 200 wide, a left edge of 0.25 lies at 200 * (0.25 - 0.5) = -50.
    const float x0 = area.x() * float(window.left() - 0.5);
    const float x1 = area.x() * float(window.right() - 0.5);
    const float y0 = area.y() * float(window.top() - 0.5);
    const float y1 = area.y() * float(window.bottom() - 0.5);
    return QSharedPointer<VertexList>::create(VertexList{{x0, y0, height},
                                                         {x1, y0, height},
                                                         {x1, y1, height},
                                                         {x1, y1, height},
                                                         {x0, y1, height},
                                                         {x0, y0, height}});
}

// Gives the part of the image that shows, as fractions of its size with y upwards. Images in
// another format are not scanned and count as shown whole; one without a shown texel gives an
// empty rectangle, from which buildAreaRectangle makes one of zero area.
QRectF OrvoSlice3DViewer::shownWindow(const QImage& image)
{
    const QRectF whole(0.0, 0.0, 1.0, 1.0);
    if (image.format() != QImage::Format_Grayscale8 || image.isNull())
        return whole;
    // Beyond the window the outline's wide lines would read texels it shows.
    constexpr int kMargin = 2;
    const int w = image.width();
    const int h = image.height();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        const uchar* row = image.constScanLine(y);
        const int first = firstShownTexel(row, w);
        if (first < 0)
            continue;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, lastShownTexel(row, w));
    }
    if (bottom < 0)
        return QRectF();
    left = std::max(0, left - kMargin);
    // right and bottom turn from the last column and row into exclusive edges. Shown columns 10 to
    // 19 of 100 become 8 to 22, so 0.08 to 0.22; rows with the same numbers become 0.78 to 0.92
    // after the flip.
    right = std::min(w, right + 1 + kMargin);
    top = std::max(0, top - kMargin);
    bottom = std::min(h, bottom + 1 + kMargin);
    // Image row 0 is the far edge (+y) of an upright layer.
    return QRectF(QPointF(double(left) / w, 1.0 - double(bottom) / h), QPointF(double(right) / w, 1.0 - double(top) / h));
}

QSharedPointer<OrvoSlice3DViewer::IndexList> OrvoSlice3DViewer::rectangleIndices()
{
    return QSharedPointer<IndexList>::create(IndexList{0, 1, 2, 3, 4, 5});
}

void OrvoSlice3DViewer::showLayerImage(const QImage& image, float height, bool clearStack, Qt::Orientations mirror)
{
    if (!std::isfinite(height))
        return;
    ContextGuard guard(*this);
    if (clearStack)
        removeStackLayers();
    // The whole rectangle: finding the part that shows would read the whole
    // full-size frame on every step, which costs more than it saves.
    m_currentLayer->setVertices(buildAreaRectangle(height));
    m_currentLayer->setIndices(rectangleIndices());
    m_currentLayer->setImage(image, mirror);
    m_currentLayer->setColor(kCurrentLayerColour);
    m_currentLayer->setMode(OrvoSliceLayer::LayerImage);
    m_clip->setClipPlane(QVector4D(0.0f, 0.0f, -1.0f, height));
    update();
}

QList<OrvoSlice3DViewer::IndexList> OrvoSlice3DViewer::contourIndexLists(const ContourList& contours,
                                                                          VertexList& vertices)
{
    QList<IndexList> lists;
    for (const QList<QVector3D>& contour : contours) {
        // Fewer than three points enclose nothing.
        if (contour.size() < 3)
            continue;
        IndexList list;
        list.reserve(contour.size());
        for (const QVector3D& point : contour) {
            // Indices run on across the contours in the shared vertex list: four points and then
            // three give 0 to 3 and 4 to 6. A skipped contour adds no vertices, so it leaves no
            // gap.
            list.append(uint(vertices.size()));
            vertices.append(point);
        }
        lists.append(list);
    }
    return lists;
}

void OrvoSlice3DViewer::showLayerContours(const ContourList& contours, float height, bool clearStack)
{
    if (!std::isfinite(height))
        return;
    if (clearStack)
        removeStackLayers();
    auto vertices = QSharedPointer<VertexList>::create();
    auto indices = QSharedPointer<IndexList>::create();
    const QList<IndexList> lists = contourIndexLists(contours, *vertices);
    if (!lists.isEmpty()) {
        QList<QSharedPointer<QList<unsigned int>>> shared;
        for (const IndexList& list : lists)
            shared.append(QSharedPointer<QList<unsigned int>>::create(list));
        m_tessellator.tessellate(vertices, shared);
        for (const OrvoTessellator::Primitive& primitive : m_tessellator.primitives()) {
            if (!primitive.indices)
                continue;
            // A primitive has a draw mode of its own, such as a strip or a fan; the functor breaks
            // it into separate triangles, so one index list can hold them all.
            TriangleIndexFunctor<OrvoTriangleIndicesFunctor> triangles;
            triangles.drawElements(unsigned(primitive.mode), int(primitive.indices->size()),
                                   primitive.indices->constData());
            indices->append(triangles.indices);
        }
    }
    m_currentLayer->setMode(OrvoSliceLayer::LayerColor);
    m_currentLayer->setColor(kCurrentLayerColour);
    // Without triangles the vertices are emptied as well, so nothing of the former layer is left.
    m_currentLayer->setVertices(indices->isEmpty() ? QSharedPointer<VertexList>::create() : vertices);
    m_currentLayer->setIndices(indices);
    m_clip->setClipPlane(QVector4D(0.0f, 0.0f, -1.0f, height - kContourClipOffset));
    update();
}

OrvoSlice3DViewer::HeldImages OrvoSlice3DViewer::heldImages() const
{
    HeldImages held;
    const auto count = [&held](const spOrvoSliceLayer& layer) {
        const qsizetype bytes = layer ? layer->heldImageBytes() : 0;
        held.images += bytes > 0 ? 1 : 0;
        held.bytes += bytes;
    };
    for (const spOrvoSliceLayer& layer : std::as_const(m_stack->layersByHeight()))
        count(layer);
    // Counted apart, because the current layer is not put in the stack's map.
    count(m_currentLayer);
    return held;
}

QVector4D OrvoSlice3DViewer::stackLayerColor(float z, int layers, float thickness)
{
    // q rises to 0.25 at the top layer. For 100 layers of 0.05, z = 2.5 gives q = 0.125 and the
    // colour (0, 0.375, 0.625). The caller makes sure that the stack height is not 0.
    const float q = 0.25f * z / (float(layers) * thickness);
    return QVector4D(0.0f, 0.25f + q, 0.5f + q, 1.0f);
}

void OrvoSlice3DViewer::addLayerGeometry(const QList<QImage>& images, const QList<int>& layerNumbers,
                                         float thickness)
{
    const int n = int(images.size());
    // An image needs its number at the same position. An empty list or a negative thickness fails
    // the height test too, since the product is then 0 or less.
    if (!std::isfinite(thickness) || layerNumbers.size() != images.size() || float(n) * thickness < kMinimumStack)
        return;
    // The first position of every layer number.
    QHash<int, int> positionOf;
    // Numbers 3, 1, 1 make layer 1 from the second image and layer 3 from the first; layer 2 is
    // missing and the third image goes unused.
    positionOf.reserve(n);
    for (int k = 0; k < n; ++k) {
        if (!positionOf.contains(layerNumbers[k]))
            positionOf.insert(layerNumbers[k], k);
    }
    ContextGuard guard(*this);
    const QSharedPointer<IndexList> indices = rectangleIndices();
    QMap<float, spOrvoSliceLayer>& byHeight = m_stack->layersByHeight();
    for (int i = 1; i <= n; ++i) {
        const auto found = positionOf.constFind(i);
        // A layer the file does not hold is left out rather than read past the list.
        if (found == positionOf.constEnd())
            continue;
        const float z = float(i) * thickness;
        auto layer = spOrvoSliceLayer::create();
        const QImage& image = images[found.value()];
        // Only the part that shows is drawn and goes up to GL: the rest of
        // the frame is all discarded fragments, which the software renderer
        // still shades, and texels it would hold for every layer.
        const QRectF window = shownWindow(image);
        // Vertices and image window must come from the same rectangle, or the picture would be
        // stretched or shifted on the layer.
        layer->setVertices(buildAreaRectangle(z, window));
        layer->setIndices(indices);
        layer->setImage(image);
        layer->setImageWindow(window);
        layer->setColor(stackLayerColor(z, n, thickness));
        layer->setMode(OrvoSliceLayer::LayerImage);
        m_stack->addChild(layer);
        byHeight.insert(z, layer);
    }
}

void OrvoSlice3DViewer::buildLayers(const QList<QSharedPointer<VertexList>>& vertexLists,
                                    const QList<QSharedPointer<IndexList>>& indexLists, float thickness)
{
    // The negated comparison refuses a NaN stack height too; z is divided by that height below.
    if (!std::isfinite(thickness) || !(m_stackHeight >= kMinimumStack))
        return;
    QMap<float, spOrvoSliceLayer>& byHeight = m_stack->layersByHeight();
    for (int i = 0; i < int(vertexLists.size()); ++i) {
        // A layer without its index list is left out rather than read past the lists.
        if (i >= int(indexLists.size()) || !vertexLists[i] || !indexLists[i])
            continue;
        // The first list lies one thickness up, not at 0, as in addLayerGeometry.
        const float z = float(i + 1) * thickness;
        auto layer = spOrvoSliceLayer::create();
        layer->setMode(OrvoSliceLayer::LayerColor);
        layer->setVertices(vertexLists[i]);
        layer->setIndices(indexLists[i]);
        layer->setColor(QVector4D(0.4f, 0.4f, z / m_stackHeight, 1.0f));
        m_stack->addChild(layer);
        byHeight.insert(z, layer);
    }
}
