// The layer viewer (640 x 400) with a slice file of 1000 layers of
// 3840 x 2400 written by our export and read by the slice-file reader, under
// xvfb-run: building the stack from the previews, the first frame of the
// whole stack, and stepping through every layer with its full-size image,
// each step drawn by the event loop, with the peak resident size against
// its budget, and the texels the stack sends up to GL.
#include "SliceStackHelpers.h"
#include "bench/common/BenchGl.h"
#include "bench/common/BenchMemory.h"

#include "printer/OrvoCurrentPrinterType.h"
#include "scene/Texture2D.h"
#include "view/OrvoSlice3DViewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <utility>
#include <vector>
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

// The texels the stack's layers send up to GL, one byte each.
double stackTexels(const OrvoSlice3DViewer& viewer)
{
    double texels = 0;
    for (const spOrvoSliceLayer& layer : std::as_const(viewer.stackOutline()->layersByHeight())) {
        const spOrvoStateSet set = layer ? layer->getStateSet() : spOrvoStateSet();
        if (!set || set->getTextureAttributeList().empty() || set->getTextureAttributeList()[0].empty())
            continue;
        const auto texture = set->getTextureAttributeList()[0].begin()->second.attribute.dynamicCast<Texture2D>();
        if (texture)
            texels += double(texture->uploadedRect().width()) * texture->uploadedRect().height();
    }
    return texels;
}

void BM_LayerStack1000(benchmark::State& state)
{
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    for (auto _ : state) {
        auto viewer = std::make_unique<BenchViewer>();
        viewer->resize(640, 400);
        viewer->updateTray();
        viewer->show();
        benchgl::processEventsFor(300);
        if (!viewer->context()) {
            state.SkipWithError("no GL context");
            return;
        }
        // The base: the viewer once it has drawn a layer image and a stack
        // layer, so its programs are compiled.
        QImage warm(8, 8, QImage::Format_Grayscale8);
        warm.fill(255);
        viewer->showLayerImage(warm, 1.0f, false);
        viewer->addLayerGeometry({warm}, {1}, 1.0f);
        viewer->setLayerHeight(2.0f);
        viewer->drawNow();
        viewer->clearLayers();
        malloc_trim(0);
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
        // What the file's writing and reading freed is handed back, so the
        // peak from here on is the previews' and the viewer's.
        malloc_trim(0);
        const double withPreviews = benchmemory::residentMegabytes();
        benchmemory::resetPeak();

        start = std::chrono::steady_clock::now();
        viewer->addLayerGeometry(file.previews, file.numbers, slicestack::kThickness);
        const double addSeconds = secondsSince(start);
        const double stackTexelBytes = stackTexels(*viewer);
        viewer->setLayerHeight(1000.0f);
        start = std::chrono::steady_clock::now();
        viewer->drawNow();
        const double firstFrame = secondsSince(start);
        const double withStack = benchmemory::residentMegabytes();

        start = std::chrono::steady_clock::now();
        for (int layer = 1; layer <= kLayers; ++layer) {
            const float z = float(layer) * slicestack::kThickness;
            viewer->setLayerHeight(z);
            viewer->showLayerImage(slicestack::layerImage(layer), z, false);
            // Drawn as a step of the slider is, by the event loop, where the
            // viewer's timers fire too.
            QCoreApplication::processEvents();
        }
        const double stepSeconds = secondsSince(start) / kLayers;
        const double peak = benchmemory::peakMegabytes();
        const double fullFrame = double(slicestack::kFrameWidth) * slicestack::kFrameHeight / (1024.0 * 1024.0);
        const double budget = base + 2.0 * previewBytes / (1024.0 * 1024.0) + 3.0 * fullFrame + 64.0;
        state.counters["file_write_read_s"] = fileSeconds;
        state.counters["previews_MB"] = previewBytes / (1024.0 * 1024.0);
        state.counters["add_layers_s"] = addSeconds;
        state.counters["stack_texels_MB"] = stackTexelBytes / (1024.0 * 1024.0);
        state.counters["first_stack_frame_s"] = firstFrame;
        state.counters["step_ms"] = stepSeconds * 1e3;
        state.counters["base_MB"] = base;
        state.counters["with_previews_MB"] = withPreviews;
        state.counters["with_stack_MB"] = withStack;
        state.counters["peak_MB"] = peak;
        state.counters["budget_MB"] = budget;
        state.counters["within_budget"] = peak <= budget ? 1 : 0;
    }
}

// The reference for the stack's frame: the renderer alone, 1000 grey
// textures of the previews' size drawn as 2000 textured quads a frame (the
// stack's two outline passes) in a bare loop. What the renderer keeps for such
// frames counts against the viewer's budget above.
void BM_BareTexturedQuadsReference(benchmark::State& state)
{
    auto widget = std::make_unique<BenchViewer>();
    widget->resize(640, 400);
    widget->show();
    benchgl::processEventsFor(300);
    if (!widget->context()) {
        state.SkipWithError("no GL context");
        return;
    }
    widget->makeCurrent();
    const int w = int(slicestack::kFrameWidth * 0.15f), h = int(slicestack::kFrameHeight * 0.15f);
    std::vector<unsigned char> texels(std::size_t(w) * std::size_t(h), 200);
    std::vector<GLuint> textures(kLayers);
    glGenTextures(kLayers, textures.data());
    const double before = benchmemory::residentMegabytes();
    for (GLuint t : textures) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, texels.data());
    }
    glFinish();
    const double uploaded = benchmemory::residentMegabytes();
    double frame = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < kLayers; ++i) {
                glBindTexture(GL_TEXTURE_2D, textures[std::size_t(i)]);
                const float z = -0.9f + 1.8f * float(i) / kLayers;
                glBegin(GL_TRIANGLES);
                for (const auto& [s, t] : {std::pair{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}}) {
                    glTexCoord2f(float(s), float(t));
                    glVertex3f(s ? 0.6f : -0.6f, t ? 0.6f : -0.6f, z);
                }
                glEnd();
            }
        }
        glFinish();
        frame = secondsSince(start);
    }
    state.counters["texture_KB_each"] = (uploaded - before) * 1024.0 / kLayers;
    state.counters["texels_KB_each"] = double(w) * h / 1024.0;
    state.counters["frames_grow_MB"] = benchmemory::residentMegabytes() - uploaded;
    state.counters["frame_s"] = frame;
    glDeleteTextures(kLayers, textures.data());
    widget->doneCurrent();
}

}  // namespace

BENCHMARK(BM_LayerStack1000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_BareTexturedQuadsReference)->Unit(benchmark::kSecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchgl::useProgramFormat();
    QApplication app(argc, argv);
    if (!benchgl::runBenchmarks(argc, argv))
        return 1;
    return 0;
}
