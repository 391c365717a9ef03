#pragma once

#include "scene/OrvoSupportInstance.h"

// Support part node of the foot kind.
class OrvoSupportFoot : public OrvoSupportInstance
{
public:
    OrvoSupportFoot();
    OrvoSupportFoot(const OrvoSupportFoot& other);
    ~OrvoSupportFoot() override;

    void accept(OrvoNodeVistor& nv) override;
};
