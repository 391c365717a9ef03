// STAND-IN: minimal chain refits until the chain recomputation work lands.
#include "supportedit/OrvoSupportGrowDrag.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoBodyPositionChangedVistor.h"

// Only x and y of the point are used; the foot keeps its own heights. The body above is then
// stretched to the new place, with its start left where it was.
void OrvoSupportManager::moveFootOnTray(const spOrvoSupportPoint& foot, const QVector3D& point)
{
    if (foot->predecessors.isEmpty())
        return;
    const spOrvoSupportPoint body = foot->predecessors.first();
    foot->startPoint.setX(point.x());
    foot->startPoint.setY(point.y());
    foot->endPoint.setX(point.x());
    foot->endPoint.setY(point.y());
    // The body ends 0.001 below the foot's start: a start at z = 2 gives an end at 1.999.
    body->endPoint = QVector3D(foot->startPoint.x(), foot->startPoint.y(), float(double(foot->startPoint.z()) - 0.001));
    body->direction = OrvoSupportGrowDrag::normalized(body->endPoint - body->startPoint);
}

void OrvoSupportManager::recomputeUpperEnd(const spOrvoSupportPoint&, QVector3D&, QVector3D&) {}

void OrvoSupportManager::recomputeModelAttachment(const spOrvoSupportPoint& touch, const QVector3D& point,
                                                  const QVector3D& aim)
{
    // The links touch point, head, joint and body are all checked before the first write, so a
    // chain lacking one of them is left unchanged.
    if (touch->predecessors.isEmpty())
        return;
    const spOrvoSupportPoint head = touch->predecessors.first();
    if (head->type != OrvoSupportPoint::BottomHead || head->predecessors.isEmpty())
        return;
    const spOrvoSupportPoint joint = head->predecessors.first();
    if (joint->predecessors.isEmpty())
        return;
    QVector3D n = aim;
    OrvoSupportGrowDrag::turnLowerAim(n);
    touch->startPoint = point;
    head->direction = -OrvoSupportGrowDrag::normalized(n);
    head->startPoint = point;
    // The head's far end lies its length back against its direction: with the point at z = 5,
    // length 2 and direction (0, 0, -1) it ends at z = 7. Joint and body are then attached there.
    head->endPoint = point - head->length * head->direction;
    joint->startPoint = head->endPoint;
    const spOrvoSupportPoint body = joint->predecessors.first();
    body->endPoint = head->endPoint;
    body->length = (body->startPoint - body->endPoint).length();
    body->direction = OrvoSupportGrowDrag::normalized(body->endPoint - body->startPoint);
}
