#pragma once

#include "scene/OrvoSupportInstance.h"

// Support part node of the joint kind.
class OrvoSupportJoint : public OrvoSupportInstance
{
public:
    OrvoSupportJoint();
    OrvoSupportJoint(const OrvoSupportJoint& other);
    ~OrvoSupportJoint() override;

    void accept(OrvoNodeVistor& nv) override;
};
