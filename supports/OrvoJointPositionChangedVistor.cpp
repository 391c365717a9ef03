/*
 * Hands the stored position to a visited joint, so one visitor can move several joints to the same
 * place.
 */
#include "supports/OrvoJointPositionChangedVistor.h"

#include "scene/OrvoSupportJoint.h"

OrvoJointPositionChangedVistor::OrvoJointPositionChangedVistor(const QVector3D& position)
    : OrvoNodeVistor(TRAVERSE_ALL_CHILDREN)
    , m_position(position)
{
}

void OrvoJointPositionChangedVistor::apply(OrvoSupportJoint& node)
{
    node.setPosition(m_position);
}
