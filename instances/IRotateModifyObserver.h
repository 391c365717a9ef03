#pragma once

#include "instances/RotateRequest.h"

// Requests of the rotation panel.
class IRotateModifyObserver
{
public:
    virtual ~IRotateModifyObserver() = default;
    virtual void rotate(const RotateRequest& /*request*/) {}
    virtual void resetRotation() {}
};
