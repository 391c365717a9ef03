#pragma once

#include "scene/OrvoSupportInstance.h"

// Support part node of the touch-point kind.
class OrvoTouchSupportInstance : public OrvoSupportInstance
{
public:
    OrvoTouchSupportInstance();
    OrvoTouchSupportInstance(const OrvoTouchSupportInstance& other);
    ~OrvoTouchSupportInstance() override;

    void accept(OrvoNodeVistor& nv) override;
};
