#pragma once

#include "instances/OrvoSupportCommandTarget.h"

// A body grown from one support onto another: it became a brace between
// the two. The records are shared; the models are as they were at the push.
class DragConnectionRecord
{
public:
    spOrvoSupportPoint brace;
    spOrvoSupportPoint source;
    OrvoModelInstance* sourceModel = nullptr;
    spOrvoSupportPoint target;
    OrvoModelInstance* targetModel = nullptr;
};
