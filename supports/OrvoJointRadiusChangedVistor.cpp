/*
 * Hands the stored radius to a visited joint; the joint's position is not touched here.
 */
#include "supports/OrvoJointRadiusChangedVistor.h"

#include "scene/OrvoSupportJoint.h"

OrvoJointRadiusChangedVistor::OrvoJointRadiusChangedVistor(float radius)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_radius(radius)
{
}

void OrvoJointRadiusChangedVistor::apply(OrvoSupportJoint& node)
{
    node.setRadius(m_radius);
}
