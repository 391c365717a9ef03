// A 2M-triangle STL opened through the workspace (routing, worker thread,
// placement) beside a direct load in the same process; the cancel of such a
// load; resident growth of both; and the open of a shown workspace to its
// first frame with the model. Run under an X server with GLX, e.g.
//   QT_QPA_PLATFORM=xcb xvfb-run -s "+extension GLX" bench_app_load
// (the offscreen platform, the default, skips the frame benchmark).
#include "bench/common/BenchMemory.h"
#include "bench/common/BenchWait.h"
#include "MeshFileHelpers.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "app/OrvoMainWindow.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoModelLoader.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "view/OrvoWorldView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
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

// Runs the GUI event loop until the workspace is idle, or until done() holds;
// a 2 ms timer records the longest time the loop was held up over all runs.
struct GuiWatch
{
    qint64 longestStallNs = 0;

    bool runUntil(const std::function<bool()>& done, int limitMs)
    {
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestStallNs = std::max(longestStallNs, now - last);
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

// The same open in the shown main window: until the view has swapped the
// first frame that holds the model. Needs an X server with GLX (QT_QPA_PLATFORM=xcb).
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
    if (!waitUntil([&] { return lastSwap >= 0; }, 20000)) {  // the empty tray is up
        state.SkipWithError("the view drew no frame");
        return;
    }
    double placedMs = 0, frameMs = 0, stallMs = 0, growthMiB = 0;
    for (auto _ : state) {
        const double before = benchmemory::residentMegabytes();
        modelFrame = -1;
        const qint64 start = clock.nsecsElapsed();
        GuiWatch watch;
        workspace.openFiles({file}, false);
        if (!watch.runUntilIdle(workspace, 120000) || manager.instanceRecordList().isEmpty())
            state.SkipWithError("open failed");
        const qint64 placed = clock.nsecsElapsed();
        // The first paint with the model may come after the job: it counts as a stall too.
        if (!watch.runUntil([&] { return modelFrame >= 0; }, 60000))
            state.SkipWithError("no frame with the model");
        placedMs = toMs(placed - start);
        frameMs = toMs(modelFrame - start);
        stallMs = toMs(watch.longestStallNs);
        growthMiB = benchmemory::residentMegabytes() - before;
        state.SetIterationTime(double(modelFrame - start) / 1e9);
        manager.removeInstances(manager.instanceRecordList());
        workspace.undoStack()->clear();
        waitUntil([&] { return false; }, 300);  // the emptied tray is drawn
    }
    state.counters["placed_ms"] = placedMs;
    state.counters["first_frame_ms"] = frameMs;
    state.counters["longest_gui_stall_ms"] = stallMs;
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
