// Per-layer cost of the export's raster path on the reference screen
// (3840 x 2400 px at 50 um): fill one bunny-size cross-section, then encode it.
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoPngEncoder.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

OrvoPrinterProperty referenceScreen()
{
    OrvoPrinterProperty p;
    p.type = QStringLiteral("Other");
    p.width = 3840;
    p.height = 2400;
    p.pixelSize = 50.0f;
    return p;
}

// A 60 x 45 mm blob with a 20 mm hole, 720 points per ring.
LayerContours crossSection()
{
    QPolygonF outer;
    QPolygonF hole;
    for (int i = 0; i < 720; ++i) {
        const double a = i * M_PI / 360.0;
        outer << QPointF(30.0 * std::cos(a) * (1.0 + 0.05 * std::sin(7 * a)), 22.5 * std::sin(a));
        hole << QPointF(10.0 * std::cos(-a), 10.0 * std::sin(-a));
    }
    return {outer, hole};
}

void BM_RasterizeLayer(benchmark::State& state)
{
    Profile profile;
    profile.antiAliasingLevel = int(state.range(0));
    const OrvoLayerRasterizer rasterizer(referenceScreen(), profile);
    const LayerContours layer = crossSection();
    std::vector<std::uint8_t> pixels;
    for (auto _ : state) {
        rasterizer.rasterize(layer, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_RasterizeLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_EncodeLayer(benchmark::State& state)
{
    const OrvoLayerRasterizer rasterizer(referenceScreen(), Profile());
    std::vector<std::uint8_t> pixels;
    rasterizer.rasterize(crossSection(), pixels);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray png = OrvoPngEncoder::encodeGray8(pixels, 3840, 2400);
        bytes = std::size_t(png.size());
        benchmark::DoNotOptimize(png.constData());
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_EncodeLayer)->Unit(benchmark::kMillisecond);

}  // namespace
