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
        const int c = std::clamp(int(std::lround(x * 255.0)), 0, 255);
        return (*table)[c] / 255.0;
    }
};

}  // namespace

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
    QTransform t;
    if (printer.rotation)
        t.translate(printer.height * 0.5, printer.width * 0.5);
    else
        t.translate(printer.width * 0.5, printer.height * 0.5);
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
        if (antiAliasingLevel != 0)
            table[c] = std::uint8_t(std::pow(c / 255.0, (9 - g) / 10.0) * 255.0 + 0.5);
        else
            table[c] = c >= 128 ? 255 : 0;
    }
    return table;
}

bool OrvoLayerRasterizer::rasterize(const LayerContours& layer, std::vector<std::uint8_t>& pixels,
                                    const std::atomic<bool>* cancel) const
{
    pixels.assign(std::size_t(m_width) * std::size_t(m_height), 0);
    if (m_width <= 0 || m_height <= 0)
        return true;
    agg::rasterizer_scanline_aa<> ras;
    ras.filling_rule(agg::fill_non_zero);
    ras.gamma(TableGamma{&m_table});
    for (const QPolygonF& polygon : layer) {
        bool first = true;
        for (const QPointF& point : polygon) {
            const QPointF p = m_transform.map(point);
            // Mirror about the image width: with rotation that is the printer's height.
            const double x = std::trunc(m_mirror ? m_width - p.x() : p.x());
            const double y = std::trunc(p.y());
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            if (first)
                ras.move_to_d(x, y);
            else
                ras.line_to_d(x, y);
            first = false;
        }
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
    }
    ras.close_polygon();
    agg::rendering_buffer buffer(pixels.data(), unsigned(m_width), unsigned(m_height), m_width);
    agg::pixfmt_gray8 format(buffer);
    agg::renderer_base<agg::pixfmt_gray8> base(format);
    agg::renderer_scanline_aa_solid<agg::renderer_base<agg::pixfmt_gray8>> solid(base);
    solid.color(agg::gray8(255, 255));
    agg::scanline_u8 scanline;
    agg::render_scanlines(ras, scanline, solid);
    if (m_blurRadius > 0)
        agg::stack_blur_gray8(format, unsigned(m_blurRadius), unsigned(m_blurRadius));
    return true;
}
