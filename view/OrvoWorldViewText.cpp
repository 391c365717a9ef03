// 3D text in the tray view: the stroke under the pointer on which the text
// object lays its letters, the preview while hovering and the hand-over of a
// laid text to the merge on a click.
#include "view/OrvoWorldView.h"

#include "dental/OrvoText3dModelInstance.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoTriangleIntersectFor3DVistor.h"
#include "view/OrvoWorldViewPrivate.h"

#include <cmath>

namespace {

// Lays 3D text along the surface under the pointer and hands it over on a click. Hovering samples
// two neighbouring pixels on one mesh, turns the two triangles into stroke points and normals, and
// lets the text object lay out, orient and move its letters along them. A click counts only while
// preview letters exist and textAddArmed is set; it finds the model to join, emits the request and
// disarms. Both paths look through a letter under the pointer by clearing its node mask for one
// pick.
constexpr int kTextMode = 7;
// The second sample lies this many pixels beside the first.
constexpr int kSampleOffset = 5;
const QString kPreviewLetter = QStringLiteral("3dfont_modle");
const QString kFinalLetter = QStringLiteral("letter");
constexpr uint32_t kLetterShown = 1;

bool isLetter(const OrvoModelInstance* instance)
{
    return instance && (instance->getName() == kPreviewLetter || instance->getName() == kFinalLetter);
}

}  // namespace

// Only one letter is looked through, so the returned target can itself be a letter where two
// overlap, or null where nothing lies behind.
OrvoModelInstance* OrvoWorldView::pickTextTarget(const QPoint& point, OrvoModelInstance*& first)
{
    first = pickInstance(point);
    if (!isLetter(first))
        return first;
    // Look through the letter at what lies behind it; it stays shown.
    first->setNodeMask(0);
    OrvoModelInstance* behind = pickInstance(point);
    first->setNodeMask(kLetterShown);
    return behind;
}

bool OrvoWorldView::pickTextStroke(const QPoint& point, OrvoModelInstance*& instance, QList<QVector3D>& strokePoints,
                                   QList<QVector3D>& strokeNormals, QVector3D& firstHit)
{
    OrvoModelInstance* first = nullptr;
    OrvoModelInstance* target = pickTextTarget(point, first);
    instance = target;
    QPoint pixel;
    if (!target || !devicePixelOf(point, pixel))
        return false;
    // On a mirrored model the section runs the other way round.
    const int side = OrvoModelInstance::reversesWinding(target->getMirrorFlags()) ? -1 : 1;
    // The offset is scaled to device pixels: at a ratio of 1.5, 5 becomes lround(7.5) = 8, taken
    // to the left on a mirrored model.
    const QPoint secondPixel(pixel.x() + side * int(std::lround(kSampleOffset * devicePixelRatioF())), pixel.y());
    if (secondPixel.x() < 0 || secondPixel.x() >= pickDeviceSize().width())
        return false;
    QList<SurfaceTriangle> samples;
    // Both samples must hit the same mesh, because the visitor takes a single target mesh for the
    // two triangles.
    if (!surfaceTrianglesAt(target, {pixel, secondPixel}, samples) || samples[0].triangle < 0
        || samples[1].triangle < 0 || samples[0].mesh != samples[1].mesh)
        return false;
    OrvoTriangleIntersectFor3DVistor visitor;
    visitor.setTriangles(std::uint32_t(samples[0].triangle), std::uint32_t(samples[1].triangle));
    visitor.setTargetMesh(samples[0].mesh);
    visitor.setRay(pixel);
    visitor.setSecondRay(secondPixel);
    visitor.setInverseMatrix(pickMatrix());
    target->accept(visitor);
    strokePoints = visitor.strokePoints();
    strokeNormals = visitor.strokeNormals();
    firstHit = visitor.hitPoint();
    return !strokePoints.isEmpty();
}

void OrvoWorldView::previewTextAtPointer(const QPoint& point)
{
    if (d->operationMode != kTextMode)
        return;
    QList<QVector3D> points;
    QList<QVector3D> normals;
    OrvoModelInstance* instance = nullptr;
    QVector3D firstHit;
    d->pickHit = pickTextStroke(point, instance, points, normals, firstHit);
    OrvoText3dModelInstance& text = *d->text3d;
    if (!d->pickHit) {
        text.isShowFont(false);
        return;
    }
    // A single stroke point gives no direction, and the vector stays zero.
    const QVector3D direction = points.size() > 1 ? points[1] - points[0] : QVector3D();
    if (!text.layoutText(points, normals)) {
        text.isShowFont(false);
        update();
        return;
    }
    text.isShowFont(true);
    text.orientLetters(normals, direction);
    text.moveLetters(points);
    update();
}

void OrvoWorldView::addTextAtClick(const QPoint& point)
{
    OrvoText3dModelInstance& text = *d->text3d;
    if (!text.hasPreviewLetters() || !d->textAddArmed)
        return;
    OrvoModelInstance* instance = nullptr;
    QVector3D hit, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(point, instance, hit, normal, triangle);
    if (!d->pickHit)
        return;
    OrvoModelInstance* model = instance;
    if (isLetter(instance)) {
        instance->setNodeMask(0);
        OrvoModelInstance* behind = nullptr;
        const bool hitBehind = intersectModelPoint(point, behind, hit, normal, triangle);
        // The mask is put back before the result is judged, so that the early return below cannot
        // leave the letter hidden.
        instance->setNodeMask(kLetterShown);
        // Text is not joined to another letter. The tool stays armed here, so a later click can
        // try again.
        if (!hitBehind || isLetter(behind))
            return;
        model = behind;
    }
    text.letterNodes();
    Q_EMIT text3DUnionModel(text.letterPoses(), model, text.letters());
    d->textAddArmed = false;
}
