#pragma once

#include <cstdint>
#include <vector>

// One layer image held as the box its contours touch: every frame pixel
// outside [x, x + width) x [y, y + height) is 0. Rows of `pixels` are
// `width` bytes long, row 0 is frame row y.
struct OrvoLayerRaster
{
    int frameWidth = 0;
    int frameHeight = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    // The whole frame, row 0 first.
    std::vector<std::uint8_t> toFrame() const;
};
