// The support manager's steps over a whole model's supports: 5,000 tray
// chains (25,000 parts) under one Linear base. Each step is measured beside
// the bare work it cannot avoid, in the same run.
#include "BenchMemory.h"

#include "SupportChains.h"

#include "instances/AddSupportGroupsCommand.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSceneNode.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportFoot.h"
#include "scene/OrvoSupportHead.h"
#include "supportedit/OrvoSupportManager.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace SupportChains;

constexpr int kLinearBase = 2;

// One model with rows x 100 chains and a base, handed to a manager.
struct SupportScene
{
    explicit SupportScene(int chains, bool withBase = true)
    {
        manager.setSceneRoot(root);
        manager.setUndoStack(&stack);
        stack.setUndoLimit(8);
        grid(supports, chains / 100, 100, 2.0f, QVector3D(0, 0, 0), 12.0f);
        if (withBase)
            base(supports, kLinearBase);
        manager.onAddSupportsToInstance(&model, supports.group, supports.list);
        manager.onGenerateSupportCommand();
        manager.onGenerateSupportFinish();
    }
    QSharedPointer<OrvoSceneNode> root = QSharedPointer<OrvoSceneNode>::create();
    QUndoStack stack;
    OrvoSupportManager manager;
    OrvoModelInstance model;
    ModelSupports supports{&model};
};

void reportParts(benchmark::State& state, const SupportScene& scene)
{
    state.counters["parts"] = double(scene.supports.list->size());
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

// The reference of a move: every part's points mapped through the move's
// matrix and its transform set, nothing else.
void BM_BareMoveLoop(benchmark::State& state)
{
    SupportScene scene(5000);
    QMatrix4x4 m;
    for (auto _ : state) {
        m.setToIdentity();
        m.translate(0.01f, 0.0f, 0.0f);
        for (const spOrvoSupportInstance& part : *scene.supports.list) {
            OrvoSupportPoint& r = *part->supportPoint();
            r.startPoint = m.map(r.startPoint);
            r.endPoint = m.map(r.endPoint);
            part->setPosition(m.map(part->getPosition()));
        }
        benchmark::ClobberMemory();
    }
    reportParts(state, scene);
}
BENCHMARK(BM_BareMoveLoop)->Unit(benchmark::kMicrosecond);

void BM_FollowMove(benchmark::State& state)
{
    SupportScene scene(5000);
    for (auto _ : state) {
        scene.manager.onSelectedModelMoved(&scene.model, QVector3D(0.01f, 0.0f, 0.0f));
        benchmark::ClobberMemory();
    }
    reportParts(state, scene);
}
BENCHMARK(BM_FollowMove)->Unit(benchmark::kMicrosecond);

// A turn changes the base's outline, which is built anew; the parts alone
// are measured without the base.
void BM_FollowTurn(benchmark::State& state)
{
    SupportScene scene(5000, state.range(0) != 0);
    const QQuaternion q = QQuaternion::fromAxisAndAngle(0, 0, 1, 1.0f);
    for (auto _ : state) {
        scene.manager.onSelectedModelRotated(&scene.model, q);
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "with the base rebuilt" : "parts only");
    reportParts(state, scene);
}
BENCHMARK(BM_FollowTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Everything of the model selected and deleted as one step, then redo and
// undo of that step; measured at two sizes to show the cost is linear.
void BM_DeleteAllRedo(benchmark::State& state)
{
    SupportScene scene(int(state.range(0)));
    scene.manager.replaceSupportSelection(
        {{&scene.model, spSupportInstanceList::create(*scene.supports.list)}});
    scene.manager.deleteSelectedSupports();
    scene.stack.undo();
    for (auto _ : state) {
        scene.stack.redo();
        state.PauseTiming();
        scene.stack.undo();
        state.ResumeTiming();
    }
    reportParts(state, scene);
}
BENCHMARK(BM_DeleteAllRedo)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_DeleteAllUndo(benchmark::State& state)
{
    SupportScene scene(int(state.range(0)));
    scene.manager.replaceSupportSelection(
        {{&scene.model, spSupportInstanceList::create(*scene.supports.list)}});
    scene.manager.deleteSelectedSupports();
    for (auto _ : state) {
        scene.stack.undo();
        state.PauseTiming();
        scene.stack.redo();
        state.ResumeTiming();
    }
    reportParts(state, scene);
}
BENCHMARK(BM_DeleteAllUndo)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The generation hand-over: the redo of the run's command.
void BM_GenerationHandOver(benchmark::State& state)
{
    SupportScene scene(5000);
    SupportGroupMap groups{{&scene.model, scene.supports.group}};
    SupportListMap lists{{&scene.model, scene.supports.list}};
    for (auto _ : state) {
        scene.manager.redoAddSupportGroups(groups, lists);
        state.PauseTiming();
        scene.manager.undoAddSupportGroups(groups, lists);
        state.ResumeTiming();
    }
    reportParts(state, scene);
}
BENCHMARK(BM_GenerationHandOver)->Unit(benchmark::kMillisecond);

// The edit-mode look pass over every part, a tenth of them selected.
void BM_EditModePass(benchmark::State& state)
{
    SupportScene scene(5000);
    auto selected = spSupportInstanceList::create();
    for (int i = 0; i < scene.supports.list->size(); i += 10)
        selected->append(scene.supports.list->at(i));
    scene.manager.replaceSupportSelection({{&scene.model, selected}});
    for (auto _ : state)
        scene.manager.setOperationMode(OrvoSupportManager::kSupportEditMode);
    reportParts(state, scene);
}
BENCHMARK(BM_EditModePass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
