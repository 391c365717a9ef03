#pragma once

#include "scene/OrvoSupportInstance.h"

// Support part node of the base kind.
class OrvoSupportBase : public OrvoSupportInstance
{
public:
    OrvoSupportBase();
    OrvoSupportBase(const OrvoSupportBase& other);
    ~OrvoSupportBase() override;

    void accept(OrvoNodeVistor& nv) override;
};
