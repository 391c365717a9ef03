// A grow drag beside 500 and 5,000 tray chains: 500 moves between the
// model, the tray and another support, with the worst move reported; the
// release, the cancel and the undo and redo of the drag's step; and the
// memory after 100 drags undone (nothing kept by stale payloads).
#include "BenchMemory.h"

#include "SupportChains.h"

#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSceneNode.h"
#include "supportedit/OrvoSupportGrowDrag.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoSupportParam.h"

#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

using namespace SupportChains;

// The manager wired to the instance manager as the tray view wires them:
// each support notice makes the program measure every support again.
struct GrowScene
{
    explicit GrowScene(int chains)
    {
        OrvoModelInstanceManager& models = OrvoModelInstanceManager::instance();
        models.setSupportDelegate(&manager);
        QObject::connect(&manager, &OrvoSupportManager::sig_supportChanged, &models,
                         &OrvoModelInstanceManager::onSupportChanged);
        manager.setSceneRoot(root);
        manager.setUndoStack(&stack);
        stack.setUndoLimit(8);
        grid(supports, chains / 100, 100, 2.0f, QVector3D(0, 0, 0), 12.0f);
        manager.onAddSupportsToInstance(&model, supports.group, supports.list);
        manager.onGenerateSupportCommand();
        manager.onGenerateSupportFinish();
        stack.clear();
        target = supports.chains.first().body;
        OrvoSupportParam::instance()->setLittleSupport(false);
    }
    ~GrowScene() { OrvoModelInstanceManager::instance().setSupportDelegate(nullptr); }

    void press()
    {
        QVector3D normal(0, 0, -1);
        manager.onDragingStart_GenSup_fromModel(&model, {0, -40, 20}, normal);
    }

    // One move of a cycle of three: over the model, onto the tray, onto the
    // target's body.
    void move(int i)
    {
        const float x = float(i % 17) * 0.1f;
        switch (i % 3) {
        case 0: {
            QVector3D up(0.1f, 0, 1);
            manager.onDraging_GenSup_OnModel(&model, {x, -42, 4}, up, nullptr, {});
            break;
        }
        case 1:
            manager.onDraging_GenSup_OnTray({x, -44, 0}, true, nullptr, {});
            break;
        default: {
            const spOrvoSupportPoint body = target->supportPoint();
            manager.onDraging_GenSup_OnTray({x, -44, 0}, false, target.data(),
                                            (body->startPoint + body->endPoint) * 0.5f);
            break;
        }
        }
    }

    QSharedPointer<OrvoSceneNode> root = QSharedPointer<OrvoSceneNode>::create();
    QUndoStack stack;
    OrvoSupportManager manager;
    OrvoModelInstance model;
    ModelSupports supports{&model};
    spOrvoSupportInstance target;
};

constexpr int kGrowMoves = 500;

double threadCpuMicros()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) * 1e-3;
}

void growReport(benchmark::State& state, const GrowScene& scene)
{
    state.counters["chains"] = double(scene.supports.chains.size());
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

// The manager's handling of each move, local work only: the same at 500
// and at 5,000 chains.
void BM_GrowMoves(benchmark::State& state)
{
    GrowScene scene(int(state.range(0)));
    double worst = 0.0;
    double worstCpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.press();
        state.ResumeTiming();
        for (int i = 0; i < kGrowMoves; ++i) {
            const double cpuBegin = threadCpuMicros();
            const auto begin = std::chrono::steady_clock::now();
            scene.move(i);
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - begin;
            worst = std::max(worst, took.count());
            worstCpu = std::max(worstCpu, threadCpuMicros() - cpuBegin);
        }
        state.PauseTiming();
        scene.manager.cancelGrowDrag();
        state.ResumeTiming();
    }
    // The wall figure takes in the moments the shared machine gives the
    // thread no core; the thread's own time is the handling alone.
    state.counters["worst_move_us"] = worst;
    state.counters["worst_move_cpu_us"] = worstCpu;
    state.counters["per_move_us"] = benchmark::Counter(double(state.iterations()) * kGrowMoves,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    growReport(state, scene);
}
BENCHMARK(BM_GrowMoves)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

enum GrowEnd { kRelease, kCancel, kUndo, kRedo };

// The end of a drag of 500 moves, and the undo and redo of its step.
void BM_GrowEnd(benchmark::State& state)
{
    GrowScene scene(5000);
    const auto end = GrowEnd(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        scene.press();
        for (int i = 0; i < kGrowMoves; ++i)
            scene.move(i == kGrowMoves - 1 ? 1 : i);
        if (end != kRelease && end != kCancel)
            scene.manager.onDragingEnd_GenSup_OnTray({}, true);
        if (end == kRedo)
            scene.stack.undo();
        state.ResumeTiming();
        switch (end) {
        case kRelease:
            scene.manager.onDragingEnd_GenSup_OnTray({}, true);
            break;
        case kCancel:
            scene.manager.cancelGrowDrag();
            break;
        case kUndo:
            scene.stack.undo();
            break;
        case kRedo:
            scene.stack.redo();
            break;
        }
        state.PauseTiming();
        scene.stack.clear();
        state.ResumeTiming();
    }
    const char* names[] = {"release", "cancel", "undo", "redo"};
    state.SetLabel(names[end]);
    growReport(state, scene);
}
// Each end needs a drag of its own set up untimed: a fixed number of rounds.
BENCHMARK(BM_GrowEnd)->Arg(kRelease)->Arg(kCancel)->Arg(kUndo)->Arg(kRedo)->Iterations(10)->Unit(benchmark::kMillisecond);

// 100 drags, each released and undone: what stays alive afterwards is the
// one undone step a next push would drop, not 100 drags' parts.
void BM_GrowDragUndoCycles(benchmark::State& state)
{
    GrowScene scene(5000);
    QList<QWeakPointer<OrvoSupportInstance>> grown;
    double startMB = 0.0;
    for (auto _ : state) {
        startMB = benchmemory::residentMegabytes();
        for (int cycle = 0; cycle < 100; ++cycle) {
            scene.press();
            for (int i = 0; i < 30; ++i)
                scene.move(i == 29 ? 1 : i);
            const OrvoSupportGrowDrag& drag = scene.manager.growDrag();
            for (const spOrvoSupportInstance& part : *drag.fromModel().first())
                grown.append(part);
            scene.manager.onDragingEnd_GenSup_OnTray({}, true);
            scene.stack.undo();
        }
    }
    const auto alive = std::count_if(grown.cbegin(), grown.cend(),
                                     [](const QWeakPointer<OrvoSupportInstance>& p) { return !p.isNull(); });
    state.counters["grown_parts_alive"] = double(alive);
    state.counters["grown_parts_made"] = double(grown.size());
    state.counters["rss_growth_MB"] = benchmemory::residentMegabytes() - startMB;
    growReport(state, scene);
}
BENCHMARK(BM_GrowDragUndoCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
