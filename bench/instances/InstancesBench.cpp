// Interactive speed of the instance manager: placing models one after another,
// whole-scene selection steps with undo and redo, panel edits and drag steps
// on a large model, duplicates and the copy of their supports.
#include "BenchMemory.h"

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoSupportCopier.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportJoint.h"
#include "scene/OrvoTouchSupportInstance.h"

#include <QMatrix4x4>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

// A dome of side x side vertices, 2 (side - 1)^2 triangles, 100 mm across.
QSharedPointer<OrvoModelData> domeMesh(int side)
{
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    vertices->reserve(side * side);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const float x = 100.0f * float(i) / float(side - 1) - 50.0f;
            const float y = 100.0f * float(j) / float(side - 1) - 50.0f;
            vertices->append(QVector3D(x, y, 30.0f - (x * x + y * y) / 200.0f));
        }
    }
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    indices->reserve(6 * (side - 1) * (side - 1));
    for (int j = 0; j + 1 < side; ++j) {
        for (int i = 0; i + 1 < side; ++i) {
            const unsigned a = unsigned(j * side + i);
            const unsigned b = a + 1;
            const unsigned c = a + unsigned(side);
            const unsigned d = c + 1;
            indices->append({a, b, d, a, d, c});
        }
    }
    auto mesh = QSharedPointer<OrvoModelData>::create();
    mesh->setVertexArray(vertices);
    mesh->setIndexArray(indices);
    return mesh;
}

constexpr int kDomeSide = 1001;  // two million triangles

const QSharedPointer<OrvoModelData>& largeMesh()
{
    static const QSharedPointer<OrvoModelData> mesh = domeMesh(kDomeSide);
    return mesh;
}

const QSharedPointer<OrvoModelData>& mediumMesh()
{
    static const QSharedPointer<OrvoModelData> mesh = domeMesh(317);
    return mesh;
}

// The scene with one model (by default the large one) on the tray, selected.
struct LargeScene : Scene
{
    explicit LargeScene(const QSharedPointer<OrvoModelData>& mesh = largeMesh())
    {
        auto instance = QSharedPointer<OrvoModelInstance>::create();
        instance->addChild(mesh);
        auto record = spOrvoInstanceRecord::create();
        record->instance = instance;
        record->sourcePath = QStringLiteral("/models/dome.stl");
        manager.addInstancesInPlace({record});
        model = instance.data();
    }
    OrvoModelInstance* model = nullptr;
};

// A rotation typed in the panel: push, redo, drop onto the tray, bounds and
// listeners. Heap growth per undo step is reported beside the time.
void BM_PanelRotateRequest(benchmark::State& state)
{
    LargeScene scene;
    // Fill the stack to its limit first, so growth is what each step keeps.
    for (int i = 0; i < 8; ++i)
        scene.manager.rotate(RotateRequest{0, 1.0f});
    const double heapBefore = benchmemory::heapBytes();
    std::int64_t steps = 0;
    for (auto _ : state) {
        scene.manager.rotate(RotateRequest{0, 1.0f});
        ++steps;
    }
    state.counters["heap_per_step_KiB"] = (benchmemory::heapBytes() - heapBefore) / 1024.0 / double(steps);
}
BENCHMARK(BM_PanelRotateRequest)->Unit(benchmark::kMillisecond);

// The reference: every vertex through the same matrix, keeping min and max.
void BM_BareVertexMapLoop(benchmark::State& state)
{
    const OrvoModelData::VertexList& vertices = *largeMesh()->vertexArray();
    QMatrix4x4 matrix;
    matrix.rotate(QQuaternion::fromAxisAndAngle(1, 0, 0, 1.0f));
    for (auto _ : state) {
        QVector3D lo(INFINITY, INFINITY, INFINITY);
        QVector3D hi(-INFINITY, -INFINITY, -INFINITY);
        for (const QVector3D& v : vertices) {
            const QVector3D p = matrix.map(v);
            lo = QVector3D(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()), std::min(lo.z(), p.z()));
            hi = QVector3D(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()), std::max(hi.z(), p.z()));
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
}
BENCHMARK(BM_BareVertexMapLoop)->Unit(benchmark::kMillisecond);

// One mouse step of a move (0), rotate (1) or scale (2) drag on the large model.
void BM_DragStep(benchmark::State& state)
{
    LargeScene scene;
    const int kind = static_cast<int>(state.range(0));
    if (kind == 0)
        scene.manager.beginInteractiveMove();
    else if (kind == 1)
        scene.manager.beginInteractiveRotate();
    else
        scene.manager.beginInteractiveScale();
    float angle = 0.0f;
    float sign = 1.0f;
    for (auto _ : state) {
        if (kind == 0) {
            scene.manager.dragMoveSelection(0.01f * sign, 0.0f);
        } else if (kind == 1) {
            angle += 0.5f;
            scene.manager.dragRotateSelection(QQuaternion::fromAxisAndAngle(0, 0, 1, angle), true);
        } else {
            scene.manager.dragScaleSelection(QVector3D(1, 1, 1) * (sign > 0 ? 1.001f : 1.0f / 1.001f));
        }
        sign = -sign;
    }
}
BENCHMARK(BM_DragStep)->Arg(0)->Arg(1)->Arg(2)->ArgName("move_rotate_scale")->Unit(benchmark::kMicrosecond);

// 100 copies of a 200,000-triangle model: heap growth per copy against one
// mesh. (Each placement walks every visible model's vertices for its
// footprint, so copies of the large model would take minutes.)
void BM_HundredDuplicates(benchmark::State& state)
{
    const OrvoModelData& mesh = *mediumMesh();
    const double meshBytes = double(mesh.vertexArray()->size()) * sizeof(QVector3D)
        + double(mesh.indexArray()->size()) * sizeof(unsigned);
    double perCopy = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<LargeScene>(mediumMesh());
        const double before = benchmemory::heapBytes();
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) {
            scene->manager.selectInstancesNow({scene->model});
            scene->manager.duplicateSelected();
        }
        state.PauseTiming();
        perCopy = (benchmemory::heapBytes() - before) / 100.0;
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["growth_per_copy_pct_of_mesh"] = 100.0 * perCopy / meshBytes;
}
BENCHMARK(BM_HundredDuplicates)->Unit(benchmark::kMillisecond)->Iterations(1);

SupportInstanceList supportParts(int count, OrvoModelInstance* model)
{
    SupportInstanceList parts;
    parts.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto rec = spOrvoSupportPoint::create();
        rec->type = (i % 2) ? OrvoSupportPoint::TopTouch : OrvoSupportPoint::TopJoint;
        rec->startPoint = QVector3D(float(i % 100), float(i / 100), 5.0f);
        spOrvoSupportInstance part((i % 2) ? static_cast<OrvoSupportInstance*>(
                                                 new OrvoTouchSupportInstance(rec->startPoint, 0.3f))
                                           : new OrvoSupportJoint(rec->startPoint, 0.4f));
        part->setSupportPoint(rec);
        part->setModelInstance(model);
        rec->instance = part;
        if (!parts.isEmpty())
            rec->predecessors.append(parts.last()->supportPoint());
        parts.append(part);
    }
    return parts;
}

// The supports of one model with 5,000 parts copied for its duplicate,
// against a bare loop building the same parts.
void BM_CopySupportParts(benchmark::State& state)
{
    OrvoModelInstance source;
    OrvoModelInstance copy;
    const SupportInstanceList parts = supportParts(5000, &source);
    for (auto _ : state) {
        OrvoGroup group;
        SupportInstanceList list;
        OrvoSupportCopier(&copy, QVector3D(30, 0, 0)).copy(parts, group, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["per_part_us"] =
        benchmark::Counter(5000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CopySupportParts)->Unit(benchmark::kMillisecond);

// Same conditions as the copy: the source parts stay alive (they share the
// ball mesh's parent list), and the new parts go into a group.
void BM_BuildSupportPartsBare(benchmark::State& state)
{
    OrvoModelInstance source;
    OrvoModelInstance model;
    const SupportInstanceList parts = supportParts(5000, &source);
    for (auto _ : state) {
        OrvoGroup group;
        SupportInstanceList built = supportParts(5000, &model);
        for (const auto& part : built)
            group.addChild(part);
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["per_part_us"] =
        benchmark::Counter(5000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildSupportPartsBare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
