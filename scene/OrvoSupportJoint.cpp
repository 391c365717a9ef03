#include "scene/OrvoSupportJoint.h"

#include "scene/OrvoNodeVistor.h"

OrvoSupportJoint::OrvoSupportJoint() = default;
OrvoSupportJoint::OrvoSupportJoint(const OrvoSupportJoint& other) = default;
OrvoSupportJoint::~OrvoSupportJoint() = default;

void OrvoSupportJoint::accept(OrvoNodeVistor& nv)
{
    if (!nv.validNodeMask(*this))
        return;
    OrvoNodeVistor::PathEntry entry(nv, this);
    nv.apply(*this);
}
