// A 2M-triangle STL opened through the workspace (routing, worker thread,
// placement) beside a direct load in the same process; the cancel of such a
// load; resident growth of both. Run under the offscreen platform, e.g.
//   QT_QPA_PLATFORM=offscreen bench_app
#include "bench/common/BenchMemory.h"
#include "MeshFileHelpers.h"

#include "app/OrvoJobUiStates.h"
#include "app/OrvoMainWidget.h"
#include "core/OrvoProgressBar.h"
#include "instances/OrvoModelInstanceManager.h"
#include "io/OrvoModelLoader.h"
#include "printer/OrvoCurrentPrinterType.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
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

double toMs(qint64 ns)
{
    return double(ns) / 1e6;
}

// Runs the GUI event loop until the workspace is idle; a 2 ms timer records
// the longest time the loop was held up.
struct GuiWatch
{
    qint64 longestStallNs = 0;

    bool runUntilIdle(OrvoMainWidget& workspace, int limitMs)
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
            if (!workspace.jobUiStates()->jobRunning() || clock.elapsed() > limitMs)
                loop.quit();
        });
        tick.start(2);
        if (workspace.jobUiStates()->jobRunning())
            loop.exec();
        return !workspace.jobUiStates()->jobRunning();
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
