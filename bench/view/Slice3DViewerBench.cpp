// The layer viewer with a slice file of 1000 layers of 3840 x 2400 written by
// our export and read by the slice-file reader, under xvfb-run: building the
// stack from the previews, the first frame of the whole stack, and stepping
// through every layer with its full-size image, with the peak resident size
// against its budget.
#include "SliceStackHelpers.h"
#include "bench/common/BenchGl.h"
#include "bench/common/BenchMemory.h"

#include "printer/OrvoCurrentPrinterType.h"
#include "view/OrvoSlice3DViewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLayers = 1000;

class BenchViewer : public OrvoSlice3DViewer
{
public:
    using OrvoSlice3DViewer::paintGL;

    void drawNow()
    {
        makeCurrent();
        paintGL();
        context()->functions()->glFinish();
        doneCurrent();
    }
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LayerStack1000(benchmark::State& state)
{
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    for (auto _ : state) {
        auto viewer = std::make_unique<BenchViewer>();
        viewer->resize(1280, 800);
        viewer->updateTray();
        viewer->show();
        benchgl::processEventsFor(300);
        if (!viewer->context()) {
            state.SkipWithError("no GL context");
            return;
        }
        const double base = benchmemory::residentMegabytes();
        QTemporaryDir dir;
        auto start = std::chrono::steady_clock::now();
        const slicestack::StackFile file = slicestack::writeAndRead(dir.filePath(QStringLiteral("stack.oslr")), kLayers);
        const double fileSeconds = secondsSince(start);
        if (!file.ok) {
            state.SkipWithError("the export or the reader failed");
            return;
        }
        double previewBytes = 0;
        for (const QImage& preview : file.previews)
            previewBytes += double(preview.width()) * preview.height();
        benchmemory::resetPeak();

        start = std::chrono::steady_clock::now();
        viewer->addLayerGeometry(file.previews, file.numbers, slicestack::kThickness);
        const double addSeconds = secondsSince(start);
        viewer->setLayerHeight(1000.0f);
        start = std::chrono::steady_clock::now();
        viewer->drawNow();
        const double firstFrame = secondsSince(start);

        start = std::chrono::steady_clock::now();
        for (int layer = 1; layer <= kLayers; ++layer) {
            const float z = float(layer) * slicestack::kThickness;
            viewer->setLayerHeight(z);
            viewer->showLayerImage(slicestack::layerImage(layer), z, false);
            viewer->drawNow();
        }
        const double stepSeconds = secondsSince(start) / kLayers;
        const double peak = benchmemory::peakMegabytes();
        const double fullFrame = double(slicestack::kFrameWidth) * slicestack::kFrameHeight / (1024.0 * 1024.0);
        const double budget = base + 2.0 * previewBytes / (1024.0 * 1024.0) + 3.0 * fullFrame + 64.0;
        state.counters["file_write_read_s"] = fileSeconds;
        state.counters["previews_MB"] = previewBytes / (1024.0 * 1024.0);
        state.counters["add_layers_s"] = addSeconds;
        state.counters["first_stack_frame_s"] = firstFrame;
        state.counters["step_ms"] = stepSeconds * 1e3;
        state.counters["base_MB"] = base;
        state.counters["peak_MB"] = peak;
        state.counters["budget_MB"] = budget;
        state.counters["within_budget"] = peak <= budget ? 1 : 0;
    }
}

}  // namespace

BENCHMARK(BM_LayerStack1000)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchgl::useProgramFormat();
    QApplication app(argc, argv);
    if (!benchgl::runBenchmarks(argc, argv))
        return 1;
    return 0;
}
