#pragma once

// A turn about one world axis, asked for by the rotation panel.
struct RotateRequest
{
    int axis = 0;  // 0 X, 1 Y, 2 Z
    float delta = 0.0f;  // degrees
};
