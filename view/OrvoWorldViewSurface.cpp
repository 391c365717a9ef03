// Surface points of the tray view: the exact point and normal of a model or
// support under the pointer, the pointer on the tray plane and the gum-line
// control point under it.
#include "view/OrvoWorldView.h"

#include "dental/OrvoGumLineManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoPlaneProjector.h"
#include "scene/OrvoSupportInstance.h"
#include "view/OrvoRendOneSupportPickVistor.h"
#include "view/OrvoTriangleIntersectVistor.h"
#include "view/OrvoWorldViewPrivate.h"
#include "view/detail/OrvoPickPass.h"

#include <QMouseEvent>

#include <cmath>

namespace {

const QVector4D kTrayPlane(0.0f, 0.0f, 1.0f, 0.0f);

}  // namespace

bool OrvoWorldView::intersectModelPoint(const QPoint& point, OrvoModelInstance*& instance, QVector3D& hitPoint,
                                        QVector3D& normal, unsigned& triangle)
{
    instance = pickInstance(point);
    QPoint pixel;
    if (!instance || !devicePixelOf(point, pixel))
        return false;
    QList<SurfaceTriangle> found;
    if (!surfaceTrianglesAt(instance, {pixel}, found) || found.value(0).triangle < 0)
        return false;
    OrvoTriangleIntersectVistor visitor;
    visitor.setTriangle(std::uint32_t(found[0].triangle));
    visitor.setTargetMesh(found[0].mesh);
    visitor.setRay(pixel);
    visitor.setInverseMatrix(pickMatrix());
    instance->accept(visitor);
    if (!visitor.hasHit())
        return false;
    hitPoint = visitor.hitPoint();
    normal = visitor.hitNormal();
    triangle = visitor.hitTriangle;
    return true;
}

bool OrvoWorldView::intersectSupportPoint(const QPoint& point, OrvoSupportInstance*& support, QVector3D& hitPoint,
                                          QVector3D& normal, bool pickAllKinds)
{
    support = pickSupport(point, pickAllKinds);
    QPoint pixel;
    if (!support || !devicePixelOf(point, pixel))
        return false;
    OrvoRendOneSupportPickVistor faces;
    faces.setTargetSupport(support);
    QList<QColor> colors;
    const bool drawn = drawPickPass(detail::OrvoPickPass::Faces, d->pickFaceProgram.data(), {pixel}, faces, false, colors);
    const QColor code = colors.value(0);
    if (!drawn || (code.red() == 255 && code.green() == 255 && code.blue() == 255))
        return false;
    OrvoTriangleIntersectVistor visitor;
    visitor.setColor(code);
    visitor.setRay(pixel);
    visitor.setInverseMatrix(pickMatrix());
    support->accept(visitor);
    if (!visitor.hasHit())
        return false;
    const QVector3D hit = visitor.hitPoint();
    if (!(std::abs(hit.x()) < d->traySize.x() * 0.5f) || !(std::abs(hit.y()) < d->traySize.y() * 0.5f))
        return false;
    hitPoint = hit;
    normal = visitor.hitNormal();
    return true;
}

namespace {

OrvoPlaneProjector trayProjector(const QMatrix4x4& pickMatrix)
{
    OrvoPlaneProjector projector;
    projector.setMatrix(pickMatrix);
    projector.setPlane(kTrayPlane);
    return projector;
}

}  // namespace

QVector3D OrvoWorldView::trayPointAt(QMouseEvent* event) const
{
    OrvoPlaneProjector projector = trayProjector(pickMatrix());
    // A pointer outside the view still lands on the plane through its ray.
    QPoint pixel;
    devicePixelOf(event->position().toPoint(), pixel);
    QVector3D out;
    projector.project(pixel.x(), pixel.y(), out);
    return out;
}

QVector3D OrvoWorldView::trayPointOrClosestAt(QMouseEvent* event) const
{
    OrvoPlaneProjector projector = trayProjector(pickMatrix());
    QPoint pixel;
    devicePixelOf(event->position().toPoint(), pixel);
    QVector3D hit, closest;
    const bool onPlane = projector.projectWithClosest(pixel.x(), pixel.y(), hit, closest);
    // The hit lies on the tray plane; its computed height carries the
    // rounding of a ray as long as the view is deep, enough for the support
    // drags to take a point on the tray for one beyond it.
    if (onPlane && std::abs(hit.x()) <= d->traySize.x() * 0.5f && std::abs(hit.y()) <= d->traySize.y() * 0.5f)
        return QVector3D(hit.x(), hit.y(), 0.0f);
    return closest;
}

void OrvoWorldView::pickGumLinePoint(QMouseEvent* event)
{
    OrvoModelInstance* instance = nullptr;
    QVector3D hit, normal;
    unsigned triangle = 0;
    d->pickHit = intersectModelPoint(event->position().toPoint(), instance, hit, normal, triangle);
    d->gumLineInstance = instance;
    if (!d->pickHit) {
        d->gumPointPicked = false;
        return;
    }
    OrvoGumLineManager& lines = *d->gumLineManager;
    if (lines.pickedPoints().size() > 1)
        lines.selectInstance();
    d->gumPointPicked = lines.pickControlPoint(lines.lines(), hit);
}
