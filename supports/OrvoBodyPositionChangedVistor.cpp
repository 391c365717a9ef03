/*
 * Copies the two end points given at construction into the body it is applied to, then has that
 * body update its geometry to follow them.
 */
#include "supports/OrvoBodyPositionChangedVistor.h"

#include "scene/OrvoSupportBody.h"

OrvoBodyPositionChangedVistor::OrvoBodyPositionChangedVistor(float radius, const QVector3D& startPoint,
                                                             const QVector3D& endPoint)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_radius(radius)
    , m_startPoint(startPoint)
    , m_endPoint(endPoint)
{
}

void OrvoBodyPositionChangedVistor::apply(OrvoSupportBody& node)
{
    node.setFirstPoint(m_startPoint);
    node.setSecondPoint(m_endPoint);
    node.updateGeometry();
}
