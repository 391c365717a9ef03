#pragma once

#include "scene/OrvoSupportInstance.h"

// Support part node of the head kind.
class OrvoSupportHead : public OrvoSupportInstance
{
public:
    OrvoSupportHead();
    OrvoSupportHead(const OrvoSupportHead& other);
    ~OrvoSupportHead() override;

    void accept(OrvoNodeVistor& nv) override;
};
