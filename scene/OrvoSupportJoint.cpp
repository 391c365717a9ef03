/*
 * Shows a joint as a ball mesh shared by all joints, with the size held in the node's scale, so a
 * new radius never touches the mesh.
 */
#include "scene/OrvoSupportJoint.h"

#include "scene/OrvoNodeVistor.h"
#include "scene/OrvoSupportJointBuilder.h"

OrvoSupportJoint::OrvoSupportJoint(const QVector3D& position, float radius)
{
    setPosition(position);
    setRadius(radius);
    auto builder = QSharedPointer<OrvoSupportJointBuilder>::create();
    addChild(builder->build(1));
}

OrvoSupportJoint::OrvoSupportJoint(const OrvoSupportJoint& other) = default;
OrvoSupportJoint::~OrvoSupportJoint() = default;

void OrvoSupportJoint::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}

void OrvoSupportJoint::setRadius(float radius)
{
    m_radius = radius;
    // The ball has radius 1, so the radius itself is the scale factor.
    setScale(QVector3D(radius, radius, radius));
}
