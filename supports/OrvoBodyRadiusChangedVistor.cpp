/*
 * Hands one stored radius to a foot or a body, then has that node update its geometry to match;
 * the node's type selects the overload, and end points stay as they were.
 */
#include "supports/OrvoBodyRadiusChangedVistor.h"

#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportFoot.h"

OrvoBodyRadiusChangedVistor::OrvoBodyRadiusChangedVistor(float radius, const QVector3D& startPoint,
                                                         const QVector3D& endPoint)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_radius(radius)
    , m_startPoint(startPoint)
    , m_endPoint(endPoint)
{
}

void OrvoBodyRadiusChangedVistor::apply(OrvoSupportFoot& node)
{
    node.setBodyRadius(m_radius);
    node.updateGeometry();
}

void OrvoBodyRadiusChangedVistor::apply(OrvoSupportBody& node)
{
    node.setBodyRadius(m_radius);
    node.updateGeometry();
}
