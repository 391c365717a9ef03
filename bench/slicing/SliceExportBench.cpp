// Per-layer cost of the export's raster path on the reference screen
// (3840 x 2400 px at 50 um): fill one bunny-size cross-section, then encode
// it; decoding it back into a preview; and a whole slice file written by
// the export and opened by the reader in the same run.
#include "BenchExportProfile.h"
#include "SlicingMeshHelpers.h"

#include "slicing/OrvoCollectSliceInfoVisitor.h"
#include "slicing/OrvoExportSlice.h"
#include "slicing/OrvoLayerCutter.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoPngEncoder.h"
#include "slicing/OrvoPreviewDecoder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>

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

// One layer PNG back into the reader's preview (scale 0.1, as for the
// sphere's 1223 layers): range(0) 1 is the reader's route, 0 libspng alone.
void BM_DecodeLayerPreview(benchmark::State& state)
{
    const OrvoLayerRasterizer rasterizer(referenceScreen(), Profile());
    OrvoLayerRaster raster;
    rasterizer.rasterizeBox(crossSection(), raster);
    OrvoPngEncoder encoder;
    const QByteArray png = encoder.encode(raster);
    const bool fast = state.range(0) == 1;
    for (auto _ : state) {
        const QImage preview = fast ? OrvoPreviewDecoder::decode(png, 0.1f)
                                    : OrvoPreviewDecoder::decodeWithLibraries(png, 0.1f);
        benchmark::DoNotOptimize(preview.constBits());
    }
    state.SetLabel(fast ? "own inflater" : "libspng");
}
BENCHMARK(BM_DecodeLayerPreview)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto of = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The 2M-triangle sphere (0) or the bunny-size shape (1), cut at 0.05 mm.
SliceInfo cutLayers(int which)
{
    using namespace SlicingMeshes;
    IndexedMesh mesh = which == 0 ? bumpySphere(1001, 1000) : bumpySphere(187, 187);
    if (which != 0)
        mesh.scale(QVector3D(62.0f / 61.8f, 62.0f / 61.8f, 48.0f / 61.1f));
    mesh.dropToTray();
    const auto model = instance(mesh);
    OrvoCollectSliceInfoVisitor visitor;
    model->accept(visitor);
    OrvoLayerCutter cutter;
    cutter.buildSlabs(0.05, double(model->getBound().zMax()));
    cutter.bucketEdges(visitor.models.first());
    SliceInfo info;
    cutter.cutMesh(visitor.models.first(), info.layers);
    info.layerCount = int(info.layers.size());
    return info;
}

Profile fileProfile()
{
    return benchExportProfile(0.05);
}

// The export writes the file from cut layers (five raster threads), then
// the reader opens it: header, sections and every layer's preview. Wall and
// CPU time of each (CPU: every thread of the process), so that a loaded
// machine can still be read. range(0): 0 sphere, 1 bunny-size shape.
void BM_WriteThenReadSliceFile(benchmark::State& state)
{
    const int which = int(state.range(0));
    const SliceInfo info = cutLayers(which);
    const QString dir = QDir::temp().filePath(QStringLiteral("kestova-bench-slicing"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("write-read-%1.oslr").arg(which));
    double write = 0, writeCpu = 0, read = 0, readCpu = 0;
    bool ok = true;
    int previews = 0;
    for (auto _ : state) {
        OrvoExportSlice exporter;
        OrvoPrinterProperty printer = referenceScreen();
        printer.type = QStringLiteral("TOLK");  // as the whole-path benchmark writes it
        exporter.setPrinter(printer);
        exporter.setProfile(fileProfile());
        exporter.setSliceInfo(info);
        QEventLoop loop;
        QObject::connect(&exporter, &OrvoExportSlice::exportSuccessful, &loop, &QEventLoop::quit);
        QObject::connect(&exporter, &OrvoExportSlice::exportFailed, &loop, [&] {
            ok = false;
            loop.quit();
        });
        double cpu = cpuSeconds();
        auto start = std::chrono::steady_clock::now();
        exporter.startExport(path);
        loop.exec();
        write = secondsSince(start);
        writeCpu = cpuSeconds() - cpu;

        OrvoParseOcode reader;
        bool finished = false;
        QObject::connect(&reader, &OrvoParseOcode::taskFinished, [&] { finished = true; });
        cpu = cpuSeconds();
        start = std::chrono::steady_clock::now();
        reader.executeParse(path);
        read = secondsSince(start);
        readCpu = cpuSeconds() - cpu;
        ok = ok && finished;
        previews = int(reader.previews().size());
    }
    if (!ok)
        state.SkipWithError("the export or the reader failed");
    state.counters["layers"] = info.layerCount;
    state.counters["previews"] = previews;
    state.counters["file_MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    state.counters["write_s"] = write;
    state.counters["read_s"] = read;
    state.counters["write_cpu_s"] = writeCpu;
    state.counters["read_cpu_s"] = readCpu;
    state.counters["read_to_write"] = read / write;
    state.counters["read_cpu_to_write_cpu"] = readCpu / writeCpu;
    state.SetLabel(which == 0 ? "sphere" : "shape70k");
    QFile::remove(path);
}
BENCHMARK(BM_WriteThenReadSliceFile)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
