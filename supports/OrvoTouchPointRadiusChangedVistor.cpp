/*
 * Sets one radius, fixed at construction, on a touch support node, without descending further from
 * that node.
 */
#include "supports/OrvoTouchPointRadiusChangedVistor.h"

#include "scene/OrvoTouchSupportInstance.h"

OrvoTouchPointRadiusChangedVistor::OrvoTouchPointRadiusChangedVistor(float radius)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_radius(radius)
{
}

void OrvoTouchPointRadiusChangedVistor::apply(OrvoTouchSupportInstance& node)
{
    node.setRadius(m_radius);
}
