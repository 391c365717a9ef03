#pragma once

#include "printer/OrvoPrinterProperty.h"
#include "printer/Profile.h"
#include "slicing/SliceInfo.h"

#include <QTransform>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// Turns one layer's contours into an 8-bit grey image of the printer's
// screen (W x H, swapped when the printer is rotated), row 0 first: non-zero
// fill, the anti-aliasing coverage table, then the optional stack blur.
class OrvoLayerRasterizer
{
public:
    OrvoLayerRasterizer(const OrvoPrinterProperty& printer, const Profile& profile);

    // Replaces the pixel transform the printer record gave.
    void setTransform(const QTransform& transform) { m_transform = transform; }

    int imageWidth() const { return m_width; }
    int imageHeight() const { return m_height; }

    // False (and the buffer must not be used) when the cancel flag was seen
    // between polygons: a half-drawn layer is never handed on.
    bool rasterize(const LayerContours& layer, std::vector<std::uint8_t>& pixels,
                   const std::atomic<bool>* cancel = nullptr) const;

    // Millimetres of the tray plane to pixels of the layer image.
    static QTransform pixelTransform(const OrvoPrinterProperty& printer);
    // Coverage 0..255 to grey: a power curve with AA on (grey level clamped
    // to 0..8), a threshold at one half with AA off.
    static std::array<std::uint8_t, 256> coverageTable(int antiAliasingLevel, int greyLevel);

private:
    QTransform m_transform;
    std::array<std::uint8_t, 256> m_table{};
    int m_width = 0;
    int m_height = 0;
    bool m_mirror = false;
    int m_blurRadius = 0;
};
