// Colour picking of the tray view and the ray answers that stand in for its
// model passes: what lies under the pointer, singly or in a rectangle, and
// the press selection.
#include "view/OrvoWorldView.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoBillBoard.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoPickBillboradVistor.h"
#include "scene/OrvoPickTrackBallVistor.h"
#include "scene/OrvoSupportInstance.h"
#include "view/OrvoPickSupportsVistor.h"
#include "view/OrvoPickedRenderSceneVistor.h"
#include "view/OrvoRayCastVistor.h"
#include "view/OrvoRenderInstancePickedVistor.h"
#include "view/OrvoWorldViewPrivate.h"
#include "view/detail/OrvoPickPass.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using detail::OrvoPickPass;

// Asks every model mesh below a node for its ray tree.
class RayTreeRequester : public OrvoNodeVistor
{
public:
    RayTreeRequester() : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN) {}
    using OrvoNodeVistor::apply;
    // The using line above keeps the other apply overloads of the base visible, which this
    // override alone would hide.
    void apply(OrvoModelData& node) override { node.requestRayTree(); }
};

// The smallest device rectangle holding every pixel.
QRect regionOf(const QList<QPoint>& pixels)
{
    // A default QRect is null, and united() with it returns the other rectangle, so no special
    // first step is needed. Pixels (3, 5) and (10, 7) give a region 8 wide and 3 high; an empty
    // list gives a null rectangle.
    QRect region;
    for (const QPoint& p : pixels)
        region = region.united(QRect(p, QSize(1, 1)));
    return region;
}

bool isWhite(const QColor& c)
{
    // Alpha is left out. White is the background, so the code 0xFFFFFF cannot name a triangle.
    return c.red() == 255 && c.green() == 255 && c.blue() == 255;
}

}  // namespace

QSize OrvoWorldView::pickDeviceSize() const
{
    // QSize rounds the product: a width of 801 at a ratio of 1.25 gives 1001 device pixels.
    return size() * devicePixelRatioF();
}

bool OrvoWorldView::devicePixelOf(const QPoint& point, QPoint& pixel) const
{
    const QSize device = pickDeviceSize();
    const double ratio = devicePixelRatioF();
    // The device pixel under the centre of the widget pixel; rows count from
    // the bottom, the top row being height - 1.
    const int x = int(std::floor((point.x() + 0.5) * ratio));
    // With a ratio of 1.5 and a device height of 900, the point (10, 0) gives x = floor(15.75) =
    // 15 and y = floor(0.75) = 0, hence row 899. floor matters left of the widget: x = -1 at ratio
    // 1 gives -0.5, which a plain cast would turn into the valid column 0.
    const int y = int(std::floor((point.y() + 0.5) * ratio));
    pixel = QPoint(x, device.height() - 1 - y);
    // False means outside the device rectangle. The pixel is written all the same, and
    // projectorPixel uses it.
    return x >= 0 && y >= 0 && x < device.width() && y < device.height();
}

int OrvoWorldView::pickPassCount() const
{
    // Counts the colour passes begun, including those whose target turns out not to be ready.
    // Picks answered by rays leave it unchanged.
    return d->pickPassCount;
}

const QRect& OrvoWorldView::pickRect() const
{
    return d->pickRect;
}

void OrvoWorldView::requestRayTrees()
{
    RayTreeRequester requester;
    d->sceneRoot->accept(requester);
}

void OrvoWorldView::requestRayTreesAfterFrame()
{
    // Several calls before the timer fires share one walk over the scene.
    if (m_rayTreesDue)
        return;
    m_rayTreesDue = true;
    // A zero timer fires once control is back in the event loop. With this view as context object,
    // the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Lowered before the walk, so that a request raised during it schedules a new one.
        m_rayTreesDue = false;
        requestRayTrees();
    });
}

bool OrvoWorldView::runPickPass(int kind, QOpenGLShaderProgram* program, const QList<QPoint>& pixels,
                                const std::function<void()>& draw, QList<QColor>& colors)
{
    // Emptied before the first way out, so after false no colours of an earlier call remain. After
    // true, colors[i] belongs to pixels[i].
    colors.clear();
    if (pixels.isEmpty() || !m_glReady)
        return false;
    makeCurrent();
    ++d->pickPassCount;
    // The pass covers only the smallest rectangle around the wanted pixels. It must live until its
    // colours are read, as draw, read and colorAt all work on this one object.
    OrvoPickPass pass(*d->pickTarget, pickDeviceSize(), regionOf(pixels), OrvoPickPass::Kind(kind), program);
    if (!pass.isReady())
        return false;
    draw();
    // One read fetches the region; the loop then looks up single pixels in it.
    pass.read();
    for (const QPoint& p : pixels)
        colors.append(pass.colorAt(p));
    return true;
}

bool OrvoWorldView::drawPickPass(int kind, QOpenGLShaderProgram* program, const QList<QPoint>& pixels,
                                 OrvoPickPassVistor& visitor, bool viewOnStack, QList<QColor>& colors)
{
    return runPickPass(kind, program, pixels, [&] {
        // The visitors take the view matrix in one of two ways: on their matrix stack, as the
        // model and support visitors do, or through setViewMatrix, as the trackball, indicator and
        // face visitors do. The caller says which with viewOnStack.
        visitor.setProgram(program);
        visitor.setProjection(d->projectionMatrix);
        if (viewOnStack)
            visitor.pushMatrix(d->viewMatrix);
        else
            visitor.setViewMatrix(d->viewMatrix);
        d->topGroup->accept(visitor);
        // Undoes the push and the projection, so the visitor leaves the traversal with its matrix
        // stack balanced.
        if (viewOnStack) {
            visitor.popMatrix();
            visitor.resetProjection();
        }
    }, colors);
}

void OrvoWorldView::devicePixelsOf(const QList<QPoint>& points, QList<QPoint>& pixels, QList<int>& slots) const
{
    // Points outside the widget are left out, and slots remembers where the others came from. Of
    // three points with the second outside, two pixels remain and slots is {0, 2}. Both lists are
    // appended to, so callers pass them in empty.
    for (int i = 0; i < int(points.size()); ++i) {
        QPoint pixel;
        if (devicePixelOf(points[i], pixel)) {
            pixels.append(pixel);
            slots.append(i);
        }
    }
}

QList<OrvoModelInstance*> OrvoWorldView::pickInstancesByColor(const QList<QPoint>& points)
{
    QList<QPoint> pixels;
    QList<int> slots;
    devicePixelsOf(points, pixels, slots);
    // Sized like the input from the start: a point outside the widget, or a pass that failed,
    // leaves null in its place.
    QList<OrvoModelInstance*> instances(points.size(), nullptr);
    OrvoPickedRenderSceneVistor visitor;
    QList<QColor> colors;
    if (!drawPickPass(OrvoPickPass::Objects, d->pickProgram.data(), pixels, visitor, true, colors))
        return instances;
    for (int k = 0; k < int(slots.size()); ++k)
        instances[slots[k]] = visitor.instanceForColor(colors[k]);
    return instances;
}

bool OrvoWorldView::pickInstancesByRay(const QList<QPoint>& pixels, QList<OrvoModelInstance*>& instances)
{
    instances.clear();
    // The inverse leads from device pixels back to the coordinates of the top group, the same node
    // the colour passes draw.
    const QMatrix4x4 toTop = (pickPixelMatrix() * viewportMatrix() * d->projectionMatrix * d->viewMatrix).inverted();
    for (const QPoint& pixel : pixels) {
        const float x = float(pixel.x()), y = float(pixel.y());
        // Window depths 0 and 1 give the near and the far end of the ray through the pixel.
        OrvoRayCastVistor ray(toTop.map(QVector3D(x, y, 0.0f)), toTop.map(QVector3D(x, y, 1.0f)));
        d->topGroup->accept(ray);
        // One incomplete ray spoils the whole answer. The list may then hold the instances of
        // earlier pixels, so the caller must not use it after false.
        if (!ray.isComplete())
            return false;
        instances.append(ray.instance());
    }
    return true;
}

OrvoModelInstance* OrvoWorldView::pickInstance(const QPoint& point)
{
    QPoint pixel;
    if (!devicePixelOf(point, pixel))
        return nullptr;
    QList<OrvoModelInstance*> byRay;
    // The ray needs no drawing, so it goes first. The colour pass is the fallback when the ray
    // could not be completed, not when it hit nothing: a complete miss is returned as null at
    // once.
    if (pickInstancesByRay({pixel}, byRay))
        return byRay.value(0);
    return pickInstancesByColor({point}).value(0);
}

OrvoSupportInstance* OrvoWorldView::pickSupport(const QPoint& point, bool pickAllKinds)
{
    QPoint pixel;
    if (!devicePixelOf(point, pixel))
        return nullptr;
    OrvoPickSupportsVistor visitor;
    visitor.setPickAllKinds(pickAllKinds);
    // The visitor is given the support transparency of the scene before the traversal;
    // pickSupportsInRect does the same.
    visitor.setSupportTransparency(d->sceneRoot->getSupportTransparency());
    QList<QColor> colors;
    const bool drawn = drawPickPass(OrvoPickPass::Objects, d->pickProgram.data(), {pixel}, visitor, true, colors);
    // value(0) on an empty list returns a default colour instead of failing, but a failed pass is
    // answered with null before that.
    return drawn ? visitor.supportForColor(colors.value(0)) : nullptr;
}

int OrvoWorldView::pickTrackBall(const QPoint& point)
{
    QPoint pixel;
    // Outside the widget, and after a failed pass, the answer is AllAxes, which the input code
    // reads as "no ring".
    if (!devicePixelOf(point, pixel))
        return OrvoTrackBall::AllAxes;
    OrvoPickTrackBallVistor visitor;
    QList<QColor> colors;
    const bool drawn = drawPickPass(OrvoPickPass::Gadgets, d->pickProgram.data(), {pixel}, visitor, false, colors);
    return drawn ? OrvoPickTrackBallVistor::axisForColor(colors.value(0)) : int(OrvoTrackBall::AllAxes);
}

OrvoBillBoard* OrvoWorldView::pickIndicator(const QPoint& point)
{
    QPoint pixel;
    if (!devicePixelOf(point, pixel))
        return nullptr;
    OrvoPickBillboradVistor visitor;
    QList<QColor> colors;
    const bool drawn = drawPickPass(OrvoPickPass::Gadgets, d->pickProgram.data(), {pixel}, visitor, false, colors);
    return drawn ? visitor.billboardForColor(colors.value(0)) : nullptr;
}

QList<QColor> OrvoWorldView::instanceFaceColors(OrvoModelInstance* instance, const QList<QPoint>& pixels, bool& drawn)
{
    OrvoRenderInstancePickedVistor visitor;
    visitor.setPickedInstance(instance);
    QList<QColor> colors;
    // The drawn flag tells a failed pass from a result; the colours are those of the given
    // instance drawn alone with the face program.
    drawn = drawPickPass(OrvoPickPass::Faces, d->pickFaceProgram.data(), pixels, visitor, false, colors);
    return colors;
}

QList<int> OrvoWorldView::pickTrianglesByColor(OrvoModelInstance* instance, const QList<QPoint>& points)
{
    QList<QPoint> pixels;
    QList<int> slots;
    devicePixelsOf(points, pixels, slots);
    // -1 stands for no triangle: background, a point outside the widget, or a pass that did not
    // run.
    QList<int> triangles(points.size(), -1);
    bool drawn = false;
    const QList<QColor> colors = instanceFaceColors(instance, pixels, drawn);
    if (!drawn)
        return triangles;
    for (int k = 0; k < int(slots.size()); ++k) {
        const QColor& c = colors[k];
        // Red is the lowest byte of the index: the colour (5, 2, 1) is triangle 5 + 2 * 256 + 1 *
        // 65536 = 66053.
        if (!isWhite(c))
            triangles[slots[k]] = c.red() + c.green() * 256 + c.blue() * 65536;
    }
    return triangles;
}

namespace {

// Whether colour codes can name every triangle of the mesh: fewer triangles
// than codes, and a code colour at every corner.
bool faceCodesCover(const OrvoModelData& mesh)
{
    const OrvoModelData::ColorList* colours = mesh.colorArray();
    const OrvoModelData::IndexList* indices = mesh.indexArray();
    // With a colour for each corner, no two triangles have to share one: 100 triangles have 300
    // indices and need at least 300 colours.
    return mesh.isPickable() && colours && indices && colours->size() >= indices->size();
}

}  // namespace

bool OrvoWorldView::surfaceTrianglesAt(OrvoModelInstance* instance, const QList<QPoint>& pixels,
                                       QList<SurfaceTriangle>& triangles)
{
    // False means that no answer could be given yet, which callers must keep apart from true with
    // -1 entries, where the surface was missed.
    triangles.clear();
    if (!instance)
        return false;
    const QMatrix4x4 toTop = (pickPixelMatrix() * viewportMatrix() * d->projectionMatrix * d->viewMatrix).inverted();
    QList<OrvoModelData*> meshes;
    bool complete = true;
    for (const QPoint& pixel : pixels) {
        const float x = float(pixel.x()), y = float(pixel.y());
        OrvoRayCastVistor ray(toTop.map(QVector3D(x, y, 0.0f)), toTop.map(QVector3D(x, y, 1.0f)));
        ray.setTargetInstance(instance);
        // Unlike pickInstancesByRay, this ray also gets the two clip planes of the scene, and it
        // is aimed at one instance.
        ray.setClipPlanes(d->sceneRoot->getUpperClipPlane(), d->sceneRoot->getLowerClipPlane());
        d->topGroup->accept(ray);
        // Taken before the completeness test, because the fallback below needs the meshes of the
        // very ray that failed.
        meshes = ray.meshes();
        if (!ray.isComplete()) {
            complete = false;
            break;
        }
        triangles.append({ray.mesh(), ray.hasHit() ? ray.triangle() : -1});
    }
    if (complete)
        return true;
    // Answers found by earlier rays are dropped, so the list never mixes entries from rays with
    // entries from colours.
    triangles.clear();
    // Codes of 24 bits cannot name the triangles of a huge mesh: those wait
    // for their tree instead of aliasing.
    for (const OrvoModelData* mesh : std::as_const(meshes)) {
        // A single mesh without full codes rules out the colour pass for the instance.
        if (!faceCodesCover(*mesh))
            return false;
    }
    bool drawn = false;
    const QList<QColor> colors = instanceFaceColors(instance, pixels, drawn);
    if (!drawn)
        return false;
    // A colour names the triangle but not its mesh, so these entries carry a null mesh, while
    // those from rays carry the one the ray reports.
    for (const QColor& c : colors)
        triangles.append({nullptr, isWhite(c) ? -1 : c.red() + c.green() * 256 + c.blue() * 65536});
    return true;
}

void OrvoWorldView::updatePickRect()
{
    const int w = width();
    const int h = height();
    // Clamps to the widget and turns the rows to count from the bottom. The far borders w and h
    // themselves are allowed.
    auto clamped = [&](const QPoint& p) {
        return QPoint(std::clamp(p.x(), 0, w), h - std::clamp(p.y(), 0, h));
    };
    const QPoint a = clamped(d->pressPosition);
    const QPoint b = clamped(d->cursorPosition);
    // Sorting the corners lets the drag run in any direction. In a widget of 400 by 300, a press
    // at (50, 20) and a pointer at (10, 900) become (50, 280) and (10, 0), so the rectangle spans
    // x from 10 to 50 and y from 0 to 280.
    d->pickRect = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                        QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

namespace {

// The distinct code colours in a read rectangle, in ascending code order; a
// run of equal pixels costs one comparison each, white is the background.
QList<QColor> distinctCodes(const QVector<unsigned char>& pixels)
{
    // The map drops duplicates and sorts by the packed word, so the result does not depend on
    // where in the rectangle a colour was met.
    std::map<qint32, QColor> found;
    // No 32-bit word equals -1 in 64 bits, so the first pixel is never taken for a repeat.
    qint64 previous = -1;
    for (int i = 0; i + 3 < int(pixels.size()); i += 4) {
        // Red goes into the lowest byte and alpha into the highest: the pixel (5, 0, 0, 255)
        // becomes 0xFF000005.
        const quint32 word = quint32(pixels[i]) | quint32(pixels[i + 1]) << 8 | quint32(pixels[i + 2]) << 16
                             | quint32(pixels[i + 3]) << 24;
        if (qint64(word) == previous)
            continue;
        if (word == 0xFFFFFFFFu)
            continue;
        previous = word;
        found.emplace(qint32(word), QColor(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]));
    }
    QList<QColor> colors;
    for (const auto& entry : found)
        colors.append(entry.second);
    return colors;
}

}  // namespace

template <typename Visitor>
static QList<QColor> rectangleCodes(OrvoWorldView& view, OrvoWorldViewPrivate& d, const QRect& rect,
                                    const QSize& device, qreal ratio, Visitor& visitor)
{
    // The band in device pixels; an empty side still reads one column or row.
    const int x0 = int(rect.left() * ratio);
    // No flip is needed: pickRect already counts rows from the bottom, like the device pixels.
    const int y0 = int(rect.top() * ratio);
    // QRect::right() is the last column inside, here the larger x, so the difference is the span
    // of the drag: 10 to 50 at ratio 2 gives x0 = 20 and w = 80.
    const int w = std::max(1, int((rect.right() - rect.left()) * ratio));
    const int h = std::max(1, int((rect.bottom() - rect.top()) * ratio));
    // A band lying wholly on the far border ends up empty: in a view 400 wide, x = 400 at ratio 1
    // is one past the last column 399, and no codes are returned.
    const QRect region = QRect(x0, y0, w, h).intersected(QRect(QPoint(0, 0), device));
    if (region.isEmpty() || !d.pickProgram || !view.context())
        return {};
    view.makeCurrent();
    ++d.pickPassCount;
    OrvoPickPass pass(*d.pickTarget, device, region, OrvoPickPass::Faces, d.pickProgram.data());
    if (!pass.isReady())
        return {};
    // The same sequence as in drawPickPass with the view on the stack, but the whole region is
    // read back instead of single pixels.
    visitor.setProgram(d.pickProgram.data());
    visitor.setProjection(d.projectionMatrix);
    visitor.pushMatrix(d.viewMatrix);
    d.topGroup->accept(visitor);
    visitor.popMatrix();
    visitor.resetProjection();
    pass.read();
    return distinctCodes(pass.pixels());
}

QList<OrvoModelInstance*> OrvoWorldView::pickInstancesInRect()
{
    // Returns an empty list before GL is ready, so a rubber band then selects nothing.
    if (!m_glReady)
        return {};
    OrvoPickedRenderSceneVistor visitor;
    const QList<QColor> colors =
        rectangleCodes(*this, *d, d->pickRect, pickDeviceSize(), devicePixelRatioF(), visitor);
    return visitor.instancesForColors(colors);
}

QList<OrvoSupportInstance*> OrvoWorldView::pickSupportsInRect()
{
    if (!m_glReady)
        return {};
    OrvoPickSupportsVistor visitor;
    visitor.setSupportTransparency(d->sceneRoot->getSupportTransparency());
    const QList<QColor> colors =
        rectangleCodes(*this, *d, d->pickRect, pickDeviceSize(), devicePixelRatioF(), visitor);
    return visitor.supportsForColors(colors);
}

void OrvoWorldView::selectInstanceAt(QMouseEvent* event)
{
    if (!event)
        return;
    // Set even when the selection stays as it is, because leftPress, leftDrag and leftRelease tell
    // by it whether the gesture began on a model.
    d->pickedInstance = pickInstance(event->position().toPoint());
    OrvoModelInstance* picked = d->pickedInstance;
    if (!picked)
        return;
    OrvoModelInstanceManager* manager = d->instanceManager;
    // An exact comparison: Ctrl together with Shift counts as a plain click.
    const bool ctrlOnly = event->modifiers() == Qt::ControlModifier;
    // Ctrl toggles the model, and a plain press on an unselected one selects it alone. A plain
    // press on a selected model changes nothing, so a group can be dragged by any of its members.
    if (!manager->selectedInstances().contains(picked)) {
        if (ctrlOnly)
            manager->addToSelectionWithUndo(picked);
        else
            manager->selectOnlyWithUndo(picked);
    } else if (ctrlOnly) {
        // pickedInstance stays set after the deselection, so the release does not take this for a
        // click on empty space.
        manager->deselectInstancesWithUndo({picked});
    }
}
