// A 2M-triangle STL opened through the workspace (routing, worker thread,
// placement) beside a direct load in the same process; the cancel of such a
// load; resident growth of both; and the open of a shown workspace to its
// first frame with the model, beside a direct load plus the first draw of
// the same buffers in the bare window. Run under an X server with GLX, e.g.
//   QT_QPA_PLATFORM=xcb xvfb-run -s "+extension GLX" bench_app_load
// (the offscreen platform, the default, skips the frame benchmark).
#include "bench/common/BenchMemory.h"
#include "bench/common/BenchWait.h"
#include "BareGlWindow.h"
#include "MeshFileHelpers.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoModelLoader.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "view/OrvoWorldView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>
#include <functional>
#include <memory>

namespace {

using namespace MeshFileHelpers;

QString sphereFile()
{
    static QTemporaryDir dir;
    static const QString file =
        writeFile(dir.path(), QStringLiteral("sphere2m.stl"), binaryStl(sphereMesh(2000000, 50.0f).facets()));
    return file;
}

using benchwait::waitUntil;

double toMs(qint64 ns)
{
    return double(ns) / 1e6;
}

// The paints of one widget: when each began and how long it took to its
// swapped frame.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QOpenGLWidget* view, const QElapsedTimer& clock) : m_clock(clock)
    {
        view->installEventFilter(this);
        QObject::connect(view, &QOpenGLWidget::frameSwapped, this, [this] {
            if (m_start >= 0)
                lastPaintNs = m_clock.nsecsElapsed() - m_start;
            m_start = -1;
        });
    }
    qint64 lastPaintNs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_start < 0)
            m_start = m_clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& m_clock;
    qint64 m_start = -1;
};

// Time the application spends drawing its windows: every update request of a
// window, its widgets' paints and the composition of the window, which, with
// an OpenGL widget in it, the driver does in OpenGL.
class DrawTimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    static qint64 drawingNs() { return s_drawingNs; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || !topLevel(receiver) || s_depth > 0)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        ++s_depth;
        const bool handled = QApplication::notify(receiver, event);
        --s_depth;
        s_drawingNs += clock.nsecsElapsed();
        return handled;
    }

private:
    // Widgets get their update requests at the top-level widget, other
    // windows at the window.
    static bool topLevel(QObject* receiver)
    {
        if (receiver->isWindowType())
            return true;
        return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow();
    }

    static inline qint64 s_drawingNs = 0;
    static inline int s_depth = 0;
};

// Runs the GUI event loop until the workspace is idle, or until done() holds;
// a 2 ms timer records the longest time the loop was held up over all runs.
// With a paint log, each stall is also given outside the driver's drawing:
// without the windows' drawing, but with what the view's paint took beyond
// the frame of the same buffers in the bare window (driverDrawNs), which is
// the part of the view's paint that is our code's.
struct GuiWatch
{
    qint64 longestStallNs = 0;
    qint64 longestOwnStallNs = 0;
    PaintLog* paints = nullptr;
    qint64 driverDrawNs = 0;

    bool runUntil(const std::function<bool()>& done, int limitMs)
    {
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        qint64 seenPaint = paints ? paints->lastPaintNs : 0;
        qint64 seenDrawing = DrawTimingApplication::drawingNs();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestStallNs = std::max(longestStallNs, now - last);
            const qint64 drawing = DrawTimingApplication::drawingNs();
            qint64 own = now - last - (drawing - seenDrawing);
            seenDrawing = drawing;
            if (paints && paints->lastPaintNs != seenPaint) {
                own += std::max<qint64>(0, paints->lastPaintNs - driverDrawNs);
                seenPaint = paints->lastPaintNs;
            }
            longestOwnStallNs = std::max(longestOwnStallNs, own);
            last = now;
            if (done() || clock.elapsed() > limitMs)
                loop.quit();
        });
        tick.start(2);
        if (!done())
            loop.exec();
        return done();
    }

    bool runUntilIdle(OrvoMainWidget& workspace, int limitMs)
    {
        return runUntil([&] { return !workspace.jobUiStates()->jobRunning(); }, limitMs);
    }
};

void BM_DirectLoad2M(benchmark::State& state)
{
    const QString file = sphereFile();
    double growthMiB = 0;
    for (auto _ : state) {
        const double before = benchmemory::residentMegabytes();
        OrvoModelLoader loader;
        OrvoModelLoader::ModelInfo kept;
        QObject::connect(&loader, &OrvoModelLoader::loadModelFinished,
                         [&](const OrvoModelLoader::ModelInfo& info, bool) { kept = info; });
        loader.loadModels({file}, false);
        if (kept._items.isEmpty() || !kept._items.first()._loaded)
            state.SkipWithError("load failed");
        growthMiB = benchmemory::residentMegabytes() - before;
    }
    state.counters["rss_growth_MiB"] = growthMiB;
}
BENCHMARK(BM_DirectLoad2M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenFilesToPlaced2M(benchmark::State& state)
{
    const QString file = sphereFile();
    OrvoMainWidget workspace;
    workspace.build();
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    double loadMs = 0, placeMs = 0, stallMs = 0, growthMiB = 0;
    for (auto _ : state) {
        const double before = benchmemory::residentMegabytes();
        QElapsedTimer clock;
        qint64 arrived = 0;
        QObject context;
        QObject::connect(workspace.modelLoader(), &OrvoModelLoader::loadModelFinished, &context,
                         [&] { arrived = clock.nsecsElapsed(); });
        clock.start();
        GuiWatch watch;
        workspace.openFiles({file}, false);
        if (!watch.runUntilIdle(workspace, 120000) || manager.instanceRecordList().isEmpty())
            state.SkipWithError("open failed");
        const qint64 done = clock.nsecsElapsed();
        loadMs = toMs(arrived);
        placeMs = toMs(done - arrived);
        stallMs = toMs(watch.longestStallNs);
        growthMiB = benchmemory::residentMegabytes() - before;
        state.PauseTiming();
        manager.removeInstances(manager.instanceRecordList());
        workspace.undoStack()->clear();
        state.ResumeTiming();
    }
    state.counters["load_ms"] = loadMs;
    state.counters["place_ms"] = placeMs;
    state.counters["longest_gui_stall_ms"] = stallMs;
    state.counters["rss_growth_MiB"] = growthMiB;
}
BENCHMARK(BM_OpenFilesToPlaced2M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference of the first frame, in the same process: a direct load of
// the file plus the first draw of its buffers in the bare window.
struct Reference
{
    qint64 loadNs = 0;
    qint64 firstDrawNs = 0;
    // The bare window's frame of the mesh, from its paint to the swapped
    // frame: the driver's upload, draw and composition of the same buffers.
    qint64 driverDrawNs = 0;
    qint64 uploadAndDrawNs = 0;  // of that frame, the upload and the draw to their end
    bool ok = false;
};

Reference measureReference(const QString& file)
{
    Reference r;
    QElapsedTimer clock;
    OrvoModelLoader loader;
    OrvoModelLoader::ModelInfo kept;
    QObject::connect(&loader, &OrvoModelLoader::loadModelFinished,
                     [&](const OrvoModelLoader::ModelInfo& info, bool) { kept = info; });
    clock.start();
    loader.loadModels({file}, false);
    r.loadNs = clock.nsecsElapsed();
    if (kept._items.isEmpty() || !kept._items.first()._instance)
        return r;
    auto* mesh = dynamic_cast<OrvoModelData*>(kept._items.first()._instance->getChild(0).data());
    if (!mesh)
        return r;
    BareGlWindow bare;
    bare.resize(1280, 800);
    QElapsedTimer paintClock;
    paintClock.start();
    PaintLog paints(&bare, paintClock);
    bare.show();
    bool swapped = false;
    QObject::connect(&bare, &QOpenGLWidget::frameSwapped, &bare, [&] { swapped = true; });
    if (!waitUntil([&] { return swapped; }, 20000))  // the empty window is up
        return r;
    swapped = false;
    clock.restart();
    bare.setMesh(mesh->vertexListCopy(), *mesh->indexArray(), *mesh->normalArray());
    r.ok = waitUntil([&] { return swapped; }, 60000);
    r.firstDrawNs = clock.nsecsElapsed();
    r.driverDrawNs = paints.lastPaintNs;
    r.uploadAndDrawNs = bare.lastMeshPaintNs();
    return r;
}

// The same open in the shown main window: until the view has swapped the
// first frame that holds the model, against the reference taken in the same
// run. Needs an X server with GLX (QT_QPA_PLATFORM=xcb).
void BM_OpenFilesToFirstFrame2M(benchmark::State& state)
{
    const QString file = sphereFile();
    OrvoMainWindow window;
    window.init();
    window.resize(1280, 800);
    window.show();
    OrvoMainWidget& workspace = *window.mainWidget();
    OrvoWorldView* view = workspace.worldView();
    if (!view || !view->isValid()) {
        state.SkipWithError("no OpenGL view: run with QT_QPA_PLATFORM=xcb under an X server with GLX");
        return;
    }
    QElapsedTimer clock;
    clock.start();
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    qint64 lastSwap = -1;
    qint64 modelFrame = -1;  // the first swap with the model on the tray
    QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [&] {
        lastSwap = clock.nsecsElapsed();
        if (modelFrame < 0 && !manager.instanceRecordList().isEmpty())
            modelFrame = lastSwap;
    });
    PaintLog paints(view, clock);
    if (!waitUntil([&] { return lastSwap >= 0; }, 20000)) {  // the empty tray is up
        state.SkipWithError("the view drew no frame");
        return;
    }
    double placedMs = 0, frameMs = 0, stallMs = 0, ownStallMs = 0, growthMiB = 0;
    std::vector<double> ours, references, loads, draws, driverFrames, uploads;
    for (auto _ : state) {
        state.PauseTiming();
        const Reference reference = measureReference(file);
        if (!reference.ok) {
            state.SkipWithError("the reference load or draw failed");
            return;
        }
        loads.push_back(toMs(reference.loadNs));
        draws.push_back(toMs(reference.firstDrawNs));
        driverFrames.push_back(toMs(reference.driverDrawNs));
        uploads.push_back(toMs(reference.uploadAndDrawNs));
        references.push_back(toMs(reference.loadNs + reference.firstDrawNs));
        state.ResumeTiming();
        const double before = benchmemory::residentMegabytes();
        modelFrame = -1;
        const qint64 start = clock.nsecsElapsed();
        GuiWatch watch;
        watch.paints = &paints;
        watch.driverDrawNs = reference.driverDrawNs;
        workspace.openFiles({file}, false);
        if (!watch.runUntilIdle(workspace, 120000) || manager.instanceRecordList().isEmpty())
            state.SkipWithError("open failed");
        const qint64 placed = clock.nsecsElapsed();
        // The first paint with the model may come after the job: it counts as a stall too.
        if (!watch.runUntil([&] { return modelFrame >= 0; }, 60000))
            state.SkipWithError("no frame with the model");
        placedMs = toMs(placed - start);
        frameMs = toMs(modelFrame - start);
        ours.push_back(frameMs);
        stallMs = std::max(stallMs, toMs(watch.longestStallNs));
        ownStallMs = std::max(ownStallMs, toMs(watch.longestOwnStallNs));
        growthMiB = benchmemory::residentMegabytes() - before;
        state.SetIterationTime(double(modelFrame - start) / 1e9);
        manager.removeInstances(manager.instanceRecordList());
        workspace.undoStack()->clear();
        waitUntil([&] { return false; }, 300);  // the emptied tray is drawn
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["placed_ms"] = placedMs;
    state.counters["first_frame_ms"] = median(ours);
    state.counters["direct_load_ms"] = median(loads);
    state.counters["bare_first_draw_ms"] = median(draws);
    state.counters["bare_frame_paint_ms"] = median(driverFrames);
    state.counters["bare_upload_draw_ms"] = median(uploads);
    state.counters["reference_ms"] = median(references);
    state.counters["ratio"] = median(ours) / median(references);
    state.counters["longest_gui_stall_ms"] = stallMs;
    state.counters["longest_stall_outside_draw_ms"] = ownStallMs;
    state.counters["rss_growth_MiB"] = growthMiB;
}
BENCHMARK(BM_OpenFilesToFirstFrame2M)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_CancelToIdle2M(benchmark::State& state)
{
    const QString file = sphereFile();
    OrvoMainWidget workspace;
    workspace.build();
    for (auto _ : state) {
        state.PauseTiming();
        workspace.openFiles({file}, false);
        QThread::msleep(200);
        state.ResumeTiming();
        workspace.cancelAllStuff();
        GuiWatch watch;
        if (!watch.runUntilIdle(workspace, 20000))
            state.SkipWithError("the cancelled load did not end");
    }
}
BENCHMARK(BM_CancelToIdle2M)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // The window's update check and cloud calls stay on loopback (a closed port).
    qputenv("KESTOVA_CLOUD_API_BASE", "https://127.0.0.1:9");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DrawTimingApplication app(argc, argv);
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
