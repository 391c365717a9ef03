#pragma once

// Build volume of the current printer in whole millimetres. The world view
// writes it on every printer change; the render traversal hands it to the
// lit shader.
struct OrvoTrayExtents
{
    int width = 0;
    int depth = 0;
    int height = 0;
};

// The one process-wide record (GUI thread only).
OrvoTrayExtents& trayExtents();
