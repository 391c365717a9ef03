#pragma once

// A size, factor or unit change asked for by the size panel.
struct ScaleRequest
{
    int kind = 2;  // 0 to inches, 1 to millimetres, 2 size or factor
    int axis = 3;  // 0 X, 1 Y, 2 Z, 3 uniform factor
    float value = 1.0f;
    float unitFactor = 1.0f;  // 25.4 when value is in inches
    bool uniformLock = false;
};
