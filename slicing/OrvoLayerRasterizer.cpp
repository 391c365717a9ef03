/*
 * Draws a layer's contours into 8-bit grey pixels with AGG, either over the whole frame or only in
 * the box they touch. The constructor derives the pixel transform, grey table, image size,
 * mirroring and blur radius once. Both entry points then run buildOutline, which maps the points
 * to whole pixels and gathers their bounds, and pass the outline to render, which fills and blurs.
 * Because the two paths share these steps, a change in either step affects full frames and boxes
 * alike.
 */
#include "slicing/OrvoLayerRasterizer.h"

// GCC 12 reports a false use-after-free inside AGG's pod_vector once the
// stack blur is inlined; the vector is only reallocated before use.
#pragma GCC diagnostic ignored "-Wuse-after-free"

// agg_blur.h uses renderer_base without including it.
#include <agg_renderer_base.h>

#include <agg_blur.h>
#include <agg_pixfmt_gray.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <algorithm>
#include <cmath>

namespace {

// AGG asks its gamma function for x in 0..1 and scales the answer by 255, so
// returning table[c] / 255 installs the table unchanged.
struct TableGamma
{
    const std::array<std::uint8_t, 256>* table;
    double operator()(double x) const
    {
        // AGG passes c / 255.0, so multiplying and rounding recovers the exact index c; plain
        // truncation could land one entry lower. The clamp keeps the index inside the 256 entries.
        const int c = std::clamp(int(std::lround(x * 255.0)), 0, 255);
        return (*table)[c] / 255.0;
    }
};

}  // namespace

// A rotated printer swaps width and height here, which must match the swap in pixelTransform. The
// blur setting is halved and truncated to a radius: 2 gives 1, while 1 gives 0 and so no blur.
OrvoLayerRasterizer::OrvoLayerRasterizer(const OrvoPrinterProperty& printer, const Profile& profile)
    : m_transform(pixelTransform(printer)),
      m_table(coverageTable(profile.antiAliasingLevel, profile.antiAliasingGreyLevel)),
      m_width(printer.rotation ? printer.height : printer.width),
      m_height(printer.rotation ? printer.width : printer.height),
      m_mirror(printer.type.startsWith(QLatin1String("TOLK")) && printer.type != QLatin1String("TOLK MAX")),
      m_blurRadius(profile.blur >= 1 ? int(profile.blur * 0.5) : 0)
{
}

QTransform OrvoLayerRasterizer::pixelTransform(const OrvoPrinterProperty& printer)
{
    // QTransform applies the last added operation to a point first: rotate, then scale, then move
    // to the image centre. With 50-micrometre pixels the scale is 20, so (1, 2) mm lands at (width
    // / 2 + 20, height / 2 + 40). Rotated, it first becomes (2, -1) and lands at (height / 2 + 40,
    // width / 2 - 20).
    QTransform t;
    if (printer.rotation)
        t.translate(printer.height * 0.5, printer.width * 0.5);
    else
        t.translate(printer.width * 0.5, printer.height * 0.5);
    // A pixel size of zero or less gives scale 0, which avoids the division and collapses all
    // points onto the centre.
    const double scale = printer.pixelSize > 0.0f ? 1000.0 / printer.pixelSize : 0.0;
    t.scale(scale, scale);
    if (printer.rotation)
        t.rotate(-90.0);
    return t;
}

std::array<std::uint8_t, 256> OrvoLayerRasterizer::coverageTable(int antiAliasingLevel, int greyLevel)
{
    std::array<std::uint8_t, 256> table{};
    const int g = std::clamp(greyLevel, 0, 8);
    for (int c = 0; c < 256; ++c) {
        // The exponent runs from 0.9 at grey level 0 down to 0.1 at level 8, so higher levels
        // brighten partial coverage: c = 128 becomes 137 at level 0 and 238 at level 8. 0 and 255
        // keep their values at every level.
        if (antiAliasingLevel != 0)
            table[c] = std::uint8_t(std::pow(c / 255.0, (9 - g) / 10.0) * 255.0 + 0.5);
        else
            table[c] = c >= 128 ? 255 : 0;
    }
    return table;
}

// Stores all contours in one flat point list, with starts holding the index of each contour's
// first point. Coordinates lose their fraction towards zero, and points that are not finite are
// skipped. On cancel the outline is incomplete and must be dropped.
bool OrvoLayerRasterizer::buildOutline(const LayerContours& layer, Outline& outline,
                                       const std::atomic<bool>* cancel) const
{
    outline.points.clear();
    outline.starts.clear();
    bool any = false;
    for (const QPolygonF& polygon : layer) {
        bool first = true;
        for (const QPointF& point : polygon) {
            const QPointF p = m_transform.map(point);
            // Mirror about the image width: with rotation that is the printer's height.
            const double x = std::trunc(m_mirror ? m_width - p.x() : p.x());
            const double y = std::trunc(p.y());
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            // A contour is entered only when its first finite point arrives, so a polygon without
            // one leaves no empty range for render.
            if (first)
                outline.starts.push_back(outline.points.size());
            outline.points.emplace_back(x, y);
            first = false;
            // The first point seeds the bounds. Without any point they stay untouched, which
            // rasterizeBox relies on to recognise an empty outline.
            if (!any) {
                outline.minX = outline.maxX = x;
                outline.minY = outline.maxY = y;
                any = true;
            }
            outline.minX = std::min(outline.minX, x);
            outline.maxX = std::max(outline.maxX, x);
            outline.minY = std::min(outline.minY, y);
            outline.maxY = std::max(outline.maxY, y);
        }
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
    }
    return true;
}

// Draws into w x h bytes whose top left corner is frame pixel (x, y). The caller must pass them
// zeroed, since only covered pixels are written; what falls outside the buffer is clipped.
void OrvoLayerRasterizer::render(const Outline& outline, int x, int y, int w, int h, std::uint8_t* pixels) const
{
    agg::rasterizer_scanline_aa<> ras;
    ras.filling_rule(agg::fill_non_zero);
    ras.gamma(TableGamma{&m_table});
    for (std::size_t c = 0; c < outline.starts.size(); ++c) {
        const std::size_t end = c + 1 < outline.starts.size() ? outline.starts[c + 1] : outline.points.size();
        for (std::size_t i = outline.starts[c]; i < end; ++i) {
            // Whole-pixel shifts keep the coverage exactly as in the full frame.
            const double px = outline.points[i].x() - x;
            const double py = outline.points[i].y() - y;
            if (i == outline.starts[c])
                ras.move_to_d(px, py);
            else
                ras.line_to_d(px, py);
        }
    }
    // move_to_d closes the contour before it, so only the last one still needs closing.
    ras.close_polygon();
    agg::rendering_buffer buffer(pixels, unsigned(w), unsigned(h), w);
    agg::pixfmt_gray8 format(buffer);
    agg::renderer_base<agg::pixfmt_gray8> base(format);
    agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_gray8>> solid(base);
    solid.color(agg::gray8(255, 255));
    agg::scanline_u8 scanline;
    agg::render_scanlines(ras, scanline, solid);
    if (m_blurRadius > 0)
        agg::stack_blur_gray8(format, unsigned(m_blurRadius), unsigned(m_blurRadius));
}

bool OrvoLayerRasterizer::rasterize(const LayerContours& layer, std::vector<std::uint8_t>& pixels,
                                    const std::atomic<bool>* cancel) const
{
    // Zeroes the buffer even when it is reused, so nothing of an earlier layer shows through.
    pixels.assign(std::size_t(std::max(m_width, 0)) * std::size_t(std::max(m_height, 0)), 0);
    Outline outline;
    if (!buildOutline(layer, outline, cancel))
        return false;
    if (m_width > 0 && m_height > 0)
        render(outline, 0, 0, m_width, m_height, pixels.data());
    return true;
}

bool OrvoLayerRasterizer::rasterizeBox(const LayerContours& layer, OrvoLayerRaster& raster,
                                       const std::atomic<bool>* cancel) const
{
    // The raster is reset to an empty box before the outline is built, so a cancelled or empty
    // layer leaves no old pixels behind.
    raster.frameWidth = std::max(m_width, 0);
    raster.frameHeight = std::max(m_height, 0);
    raster.x = raster.y = raster.width = raster.height = 0;
    raster.pixels.clear();
    Outline outline;
    if (!buildOutline(layer, outline, cancel))
        return false;
    if (outline.maxX < outline.minX)
        return true;  // nothing to draw
    // Coverage reaches one pixel past the snapped points and the blur its
    // radius beyond that; a margin of zeros keeps the box edge like the frame's.
    const double margin = m_blurRadius + 2.0;
    // Clamping happens in double, before the conversion, because a far-off coordinate would not
    // fit an int.
    auto clampTo = [](double v, int hi) { return int(std::clamp(v, 0.0, double(hi))); };
    // With blur radius 1 the margin is 3: points from x = 10 to 20 give the box 7 to 23, 16 pixels
    // wide. A minimum of 2 would give -1, which is clamped to 0.
    const int x0 = clampTo(std::floor(outline.minX - margin), raster.frameWidth);
    const int x1 = clampTo(std::ceil(outline.maxX + margin), raster.frameWidth);
    const int y0 = clampTo(std::floor(outline.minY - margin), raster.frameHeight);
    const int y1 = clampTo(std::ceil(outline.maxY + margin), raster.frameHeight);
    // Contours wholly beyond one side of the frame have both ends clamped to the same edge, which
    // leaves an empty box.
    if (x1 <= x0 || y1 <= y0)
        return true;
    raster.x = x0;
    raster.y = y0;
    raster.width = x1 - x0;
    raster.height = y1 - y0;
    raster.pixels.assign(std::size_t(raster.width) * std::size_t(raster.height), 0);
    render(outline, x0, y0, raster.width, raster.height, raster.pixels.data());
    return true;
}
