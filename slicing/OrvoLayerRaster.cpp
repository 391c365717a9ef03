/*
 * Rebuilds the full-size layer image from its box: a zero-filled frame receives the box rows at
 * their offset, and an empty box leaves it all zero.
 */
#include "slicing/OrvoLayerRaster.h"

#include <algorithm>

std::vector<std::uint8_t> OrvoLayerRaster::toFrame() const
{
    std::vector<std::uint8_t> frame(std::size_t(std::max(frameWidth, 0)) * std::size_t(std::max(frameHeight, 0)), 0);
    if (isEmpty())
        return frame;
    for (int row = 0; row < height; ++row)
        std::copy_n(pixels.begin() + std::ptrdiff_t(row) * width, width,
                    frame.begin() + (std::ptrdiff_t(y) + row) * frameWidth + x);
    return frame;
}
