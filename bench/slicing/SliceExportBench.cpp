// Per-layer cost of the export's raster path on the reference screen
// (3840 x 2400 px at 50 um): fill one bunny-size cross-section, then encode it.
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoPngEncoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

// The plain whole-frame encoder (libspng, level 6, its default filters).
void BM_EncodeWholeFrame(benchmark::State& state)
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
BENCHMARK(BM_EncodeWholeFrame)->Unit(benchmark::kMillisecond);

// The export's path for one layer: only the contours' box is drawn, and the
// zero rows around it are never deflated. range(0): AA; range(1): strategy.
void BM_RasterizeAndEncodeBox(benchmark::State& state)
{
    Profile profile;
    profile.antiAliasingLevel = int(state.range(0));
    profile.blur = profile.antiAliasingLevel ? 2 : 0;
    const OrvoLayerRasterizer rasterizer(referenceScreen(), profile);
    const auto strategy = OrvoPngEncoder::Strategy(state.range(1));
    OrvoPngEncoder encoder(strategy);
    const LayerContours layer = crossSection();
    OrvoLayerRaster raster;
    std::size_t bytes = 0;
    double rasterSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rasterizer.rasterizeBox(layer, raster);
        rasterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const QByteArray png = encoder.encode(raster);
        bytes = std::size_t(png.size());
        benchmark::DoNotOptimize(png.constData());
    }
    state.counters["png_bytes"] = double(bytes);
    state.counters["raster_ms"] = rasterSeconds * 1e3 / double(state.iterations());
    state.counters["box_px"] = double(raster.width) * raster.height;
}
BENCHMARK(BM_RasterizeAndEncodeBox)
    ->ArgsProduct({{0, 1}, {int(OrvoPngEncoder::Strategy::Runs), int(OrvoPngEncoder::Strategy::Rle), int(OrvoPngEncoder::Strategy::Default)}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
