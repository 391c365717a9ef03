// Interactive speed of the instance manager: placing models one after another
// and whole-scene selection steps with undo and redo.
#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QSharedPointer<OrvoModelData> boxMesh(float size)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    for (int corner = 0; corner < 8; ++corner) {
        vertices->append(QVector3D((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                   (corner & 4) ? 0.5f : -0.5f) * size);
    }
    auto mesh = QSharedPointer<OrvoModelData>::create();
    mesh->setVertexArray(vertices);
    mesh->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(OrvoModelData::IndexList{0, 1, 2}));
    return mesh;
}

OrvoInstanceRecordList makeRecords(int count, float size)
{
    const auto mesh = boxMesh(size);
    OrvoInstanceRecordList records;
    for (int i = 0; i < count; ++i) {
        auto instance = QSharedPointer<OrvoModelInstance>::create();
        instance->addChild(mesh);
        instance->setPosition(QVector3D(0.0f, 0.0f, size * 0.5f));
        auto record = spOrvoInstanceRecord::create();
        record->instance = instance;
        record->sourcePath = QStringLiteral("/models/part%1.stl").arg(i);
        records.append(record);
    }
    return records;
}

struct Scene
{
    Scene()
    {
        stack.setUndoLimit(8);
        manager.setUndoStack(&stack);
        manager.setRootGroup(root);
        manager.setBuildAreaSource([] { return QVector3D(192.0f, 120.0f, 180.0f); });
    }
    ~Scene() { stack.clear(); }

    QUndoStack stack;
    QSharedPointer<OrvoGroup> root = QSharedPointer<OrvoGroup>::create();
    OrvoModelInstanceManager manager;
};

// 200 models loaded one after another, each placed beside the ones before.
void BM_Place200ModelsOneAfterAnother(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        const auto records = makeRecords(200, 6.0f);
        state.ResumeTiming();
        for (const auto& record : records)
            scene->manager.addInstancesWithUndo({record}, true);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["per_model_us"] =
        benchmark::Counter(200.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Place200ModelsOneAfterAnother)->Unit(benchmark::kMillisecond);

// One step (select all, its undo, its redo) over a scene of 500 models.
void BM_SelectAllUndoRedo(benchmark::State& state)
{
    Scene scene;
    scene.manager.addInstancesInPlace(makeRecords(static_cast<int>(state.range(0)), 2.0f));
    scene.manager.clearSelectionWithUndo();
    const int step = static_cast<int>(state.range(1));
    for (auto _ : state) {
        if (step == 0) {
            scene.manager.selectAllWithUndo();
        } else if (step == 1) {
            scene.stack.undo();
            state.PauseTiming();
            scene.stack.redo();
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            scene.stack.undo();
            state.ResumeTiming();
            scene.stack.redo();
        }
    }
}
BENCHMARK(BM_SelectAllUndoRedo)
    ->ArgsProduct({{500}, {0, 1, 2}})
    ->ArgNames({"models", "step"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
