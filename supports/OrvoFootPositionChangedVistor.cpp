/*
 * Writes the two stored end points into a visited foot and refreshes its geometry.
 */
#include "supports/OrvoFootPositionChangedVistor.h"

#include "scene/OrvoSupportFoot.h"

OrvoFootPositionChangedVistor::OrvoFootPositionChangedVistor(const QVector3D& startPoint, const QVector3D& endPoint)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_startPoint(startPoint)
    , m_endPoint(endPoint)
{
}

void OrvoFootPositionChangedVistor::apply(OrvoSupportFoot& node)
{
    node.setFirstPoint(m_startPoint);
    node.setSecondPoint(m_endPoint);
    // Called once both ends are set, so one update covers the pair.
    node.updateGeometry();
}
