#pragma once

#include "instances/ScaleRequest.h"

// Requests of the size panel.
class IScaleModifyObserver
{
public:
    virtual ~IScaleModifyObserver() = default;
    virtual void scale(const ScaleRequest& /*request*/) {}
    virtual void resetScale() {}
};
