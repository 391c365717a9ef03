/*
 * Moves the camera's rotation centre to the middle of a box in x and y, with z held at 0: x from
 * 10 to 30 gives 20.
 */
#include "view/OrvoViewRotateCenterUpdater.h"

#include "view/OrvoWorldViewTransfrom.h"

OrvoViewRotateCenterUpdater::OrvoViewRotateCenterUpdater(OrvoWorldViewTransfrom* viewTransform)
    : m_viewTransform(viewTransform)
{
}

void OrvoViewRotateCenterUpdater::onBoundingBoxChanged(const OrvoBoundingBox& box)
{
    if (!m_viewTransform)
        return;
    const float x = (box.xMin() + box.xMax()) * 0.5f;
    const float y = (box.yMin() + box.yMax()) * 0.5f;
    m_viewTransform->setRotationCentre(QVector3D(x, y, 0.0f));
}
