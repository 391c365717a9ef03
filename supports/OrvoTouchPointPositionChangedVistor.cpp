/*
 * Passes the position given at construction to a touch support node; its apply does not traverse
 * on to the node's children.
 */
#include "supports/OrvoTouchPointPositionChangedVistor.h"

#include "scene/OrvoTouchSupportInstance.h"

OrvoTouchPointPositionChangedVistor::OrvoTouchPointPositionChangedVistor(const QVector3D& position)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_position(position)
{
}

void OrvoTouchPointPositionChangedVistor::apply(OrvoTouchSupportInstance& node)
{
    node.setPosition(m_position);
}
