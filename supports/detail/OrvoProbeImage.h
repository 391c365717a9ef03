#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace detail {

// One read-back of a probe framebuffer, addressed with the top row first.
struct OrvoProbeImage
{
    struct Pixel
    {
        std::uint8_t r, g, b, a;
        bool isBackground() const { return r == 255 && g == 255 && b == 255; }
        // The face code of the pick colours.
        int code() const { return int(r) + 256 * int(g) + 65536 * int(b); }
    };

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // bottom row first, as GL reads it

    // Reads the bound framebuffer's colour attachment.
    void read(int w, int h);
    Pixel pixel(int column, int rowFromTop) const
    {
        const std::size_t at = 4 * (std::size_t(height - 1 - rowFromTop) * std::size_t(width) + std::size_t(column));
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
    bool contains(int column, int rowFromTop) const
    {
        return column >= 0 && column < width && rowFromTop >= 0 && rowFromTop < height;
    }
    QImage toImage() const;
};

}  // namespace detail
