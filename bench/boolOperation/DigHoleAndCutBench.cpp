// The dig-hole job and the cut run as the tools run them, each in a child
// process (processor time and the peak memory it added), beside their
// references in the same run: one hole into a 500k-triangle sphere against
// CGAL's corefine_and_compute_difference of the same operands, cold and
// with the model's check run ahead (as while the tool is armed on it), with
// the world copy, the conversions, the engine (its check of the model apart), the result check and the loader
// apart; ten successive holes, each overlapping the last, the tenth against
// the first, with the retries; the cut of two 1M-triangle models against two
// bare plane cuts, alternated over a few rounds (the shared machine's load
// moves the processor time of any one run), with its stages apart. The
// models are prepared by the loader, as the scene holds them.
#include "ChildMeasure.h"
#include "MeshFileHelpers.h"

#include "boolOperation/ExactMeshBridge.h"
#include "boolOperation/OrvoLocalSelfIntersection.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "boolOperation/OrvoOperandPrecheck.h"
#include "boolOperation/OrvoModelWorldCoordVisitor.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/detail/OrvoOwnedExactSoup.h"
#include "exact/OperandCheckAhead.h"
#include "io/OrvoModelLoader.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <CGAL/Polygon_mesh_processing/corefinement.h>

#include <benchmark/benchmark.h>

#include <QQuaternion>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

using kestova::bench::ChildFigures;
using kestova::bench::measureInChild;

// A model standing on the tray at x, prepared by the loader (normals, pick
// colours, edge records) as a model of the scene is.
spOrvoModelInstance digBenchInstanceOf(const MeshFileHelpers::IndexedMesh& mesh, float x)
{
    auto data = spOrvoModelData::create();
    data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(mesh.indices));
    OrvoModelLoader loader;
    QVector3D position(x, 0, 0);
    const QList<spOrvoModelInstance> built = loader.buildInstancesFromMeshes(
        {data}, true, position, {QStringLiteral("sphere.stl")}, false, QQuaternion(), QVector3D(1, 1, 1));
    spOrvoModelInstance instance = built.value(0);
    if (instance)
        instance->setPosition(QVector3D(x, 0, 20));
    return instance;
}

// The vertex and index lists of the data, in MiB.
double listMiB(const OrvoModelData& data)
{
    const auto vertices = data.vertexArrayShared();
    const auto indices = data.indexArrayShared();
    const double bytes = double(vertices ? vertices->size() * qsizetype(sizeof(QVector3D)) : 0)
                         + double(indices ? indices->size() * qsizetype(sizeof(unsigned int)) : 0);
    return bytes / (1024.0 * 1024.0);
}

const MeshFileHelpers::IndexedMesh& digBenchSphere500k()
{
    static const MeshFileHelpers::IndexedMesh mesh = MeshFileHelpers::sphereMesh(500000, 20.0f);
    return mesh;
}

const MeshFileHelpers::IndexedMesh& cutBenchSphere1M()
{
    static const MeshFileHelpers::IndexedMesh mesh = MeshFileHelpers::sphereMesh(1000000, 20.0f);
    return mesh;
}

// The 64-sided cylinder of 2 mm, 3 mm deep, on top of the sphere at x.
void placeDigBenchTool(float x)
{
    OrvoBoolOperationHelper* helper = OrvoBoolOperationHelper::instance();
    helper->setShape(OrvoBoolOperationHelper::Cylinder);
    helper->slot_size_value_changed(2.0);
    helper->slot_depth_value_changed(3.0);
    helper->setPickedNormal(QVector3D(0, 0, 1));
    helper->setPickedPoint(QVector3D(x, 0, 40.0f));
    helper->updateToolPlacement();
}

void digBenchToolData(OrvoModelData& tool)
{
    OrvoBoolOperationHelper* helper = OrvoBoolOperationHelper::instance();
    QMatrix4x4 matrix;
    helper->toolLocalToWorld(matrix);
    auto vertices = QSharedPointer<OrvoModelData::VertexList>::create();
    auto indices = QSharedPointer<OrvoModelData::IndexList>::create();
    helper->collectShapeGeometry(matrix, *vertices, *indices);
    tool.setVertexArray(vertices);
    tool.setIndexArray(indices);
}

// The last result of the helper's loader: the holed model.
struct DigBenchResult : QObject
{
    spOrvoModelInstance holed;
    void take(const OrvoModelLoader::ModelInfo& info)
    {
        if (!info._items.isEmpty())
            holed = info._items.first()._instance;
    }
};

// Range 0: 0 the plug is not kept, 1 it is.
void BM_DigHoleJob500k(benchmark::State& state)
{
    const bool keep = state.range(0) == 1;
    const spOrvoModelInstance sphere = digBenchInstanceOf(digBenchSphere500k(), 0.0f);
    OrvoBoolOperationHelper* helper = OrvoBoolOperationHelper::instance();
    helper->slot_save_type_value_changed(keep);
    placeDigBenchTool(0.0f);
    for (auto _ : state) {
        const ChildFigures job = measureInChild([&](const std::function<void()>& lap) {
            helper->digHole(sphere.data());
            lap();
        });
        // The same job where the model's check ran ahead (as while the tool
        // is armed on it) and the click finds its answer known.
        const ChildFigures ahead = measureInChild([&](const std::function<void()>& lap) {
            helper->checkAhead(sphere.data());
            helper->precheck().waitUntilIdle(600000);
            lap();
            helper->digHole(sphere.data());
            lap();
        });
        const ChildFigures stages = measureInChild([&](const std::function<void()>& lap) {
            ExactMeshBridge bridge;
            OrvoModelData model, tool;
            OrvoMeshInput::worldCopy(*sphere, model);
            digBenchToolData(tool);
            lap();
            OrvoOwnedExactSoup a, b;
            bridge.modelDataToExactMesh(model, &a.soup);
            bridge.modelDataToExactMesh(tool, &b.soup);
            lap();
            // The engine's check of the model, which the job skips where it
            // ran ahead; the tool's stays in the engine's time.
            std::atomic<bool> stop{false};
            benchmark::DoNotOptimize(exact::checkOperandAhead(a.soup, stop));
            lap();
            OrvoOwnedExactSoup holed, plug;
            if (keep)
                bridge.exactDifferenceAndIntersection(a.soup, b.soup, &holed.soup, &plug.soup);
            else
                bridge.exactBoolean(a.soup, b.soup, &holed.soup, ExactMeshBridge::Difference);
            lap();
            OrvoModelDataList results{spOrvoModelData::create()};
            bridge.exactMeshToModelData(&holed.soup, *results.first());
            if (keep) {
                results << spOrvoModelData::create();
                bridge.exactMeshToModelData(&plug.soup, *results.last());
            }
            lap();
            OrvoBoundingBox cut;
            for (const QVector3D& v : *tool.vertexArray())
                cut.expandBy(v);
            for (const spOrvoModelData& result : results)
                benchmark::DoNotOptimize(orvoSelfIntersectsNear(*result, cut, 0.05f));
            lap();
            OrvoModelLoader loader;
            QVector3D position;
            loader.buildInstancesFromMeshes(results, true, position, {QStringLiteral("sphere.stl")}, false,
                                            QQuaternion(), QVector3D(1, 1, 1));
            lap();
        });
        const ChildFigures cgal = measureInChild([&](const std::function<void()>& lap) {
            OrvoModelData model, tool;
            OrvoMeshInput::worldCopy(*sphere, model);
            digBenchToolData(tool);
            OrvoCgalMesh a, b, out;
            modelDataToSurfaceMesh(model, a);
            modelDataToSurfaceMesh(tool, b);
            lap();
            CGAL::Polygon_mesh_processing::corefine_and_compute_difference(a, b, out);
            lap();
        });
        if (!job.ok || !ahead.ok || !stages.ok || !cgal.ok) {
            state.SkipWithError("a child failed");
            return;
        }
        state.counters["job_s"] = job.seconds[0];
        state.counters["job_wall_s"] = job.wallSeconds[0];
        state.counters["job_peak_MiB"] = job.peakMiB;
        state.counters["check_ahead_s"] = ahead.seconds[0];
        state.counters["job_checked_ahead_s"] = ahead.seconds[1];
        state.counters["job_checked_ahead_wall_s"] = ahead.wallSeconds[1];
        state.counters["world_copy_s"] = stages.seconds[0];
        state.counters["to_soup_s"] = stages.seconds[1];
        state.counters["model_check_s"] = stages.seconds[2];
        state.counters["engine_after_model_check_s"] = stages.seconds[3];
        state.counters["engine_s"] = stages.seconds[2] + stages.seconds[3];
        state.counters["from_soup_s"] = stages.seconds[4];
        state.counters["check_s"] = stages.seconds[5];
        state.counters["loader_s"] = stages.seconds[6];
        state.counters["outside_engine_s"] = job.seconds[0] - stages.seconds[2] - stages.seconds[3];
        state.counters["cgal_difference_s"] = cgal.seconds[1];
        state.counters["cgal_peak_MiB"] = cgal.peakMiB;
        state.SetIterationTime(job.seconds[0]);
    }
    state.SetLabel(keep ? "plug kept" : "plug not kept");
}
BENCHMARK(BM_DigHoleJob500k)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The world copy a mesh operation starts from, of a scene model of 500k
// triangles. Range 0: 0 with the normals and edge records the visitor can
// also collect, 1 the positions and triangles the operations read.
void BM_WorldCopyOfSceneModel500k(benchmark::State& state)
{
    const auto contents = state.range(0) == 0 ? OrvoModelWorldCoordVisitor::Everything
                                              : OrvoModelWorldCoordVisitor::PositionsOnly;
    const spOrvoModelInstance sphere = digBenchInstanceOf(digBenchSphere500k(), 0.0f);
    for (auto _ : state) {
        const ChildFigures copy = measureInChild([&](const std::function<void()>& lap) {
            OrvoModelWorldCoordVisitor visitor(contents);
            sphere->accept(visitor);
            benchmark::DoNotOptimize(visitor.indices()->size());
            lap();
        });
        if (!copy.ok) {
            state.SkipWithError("the child failed");
            return;
        }
        state.counters["copy_s"] = copy.seconds[0];
        state.counters["peak_MiB"] = copy.peakMiB;
        state.SetIterationTime(copy.seconds[0]);
    }
    state.SetLabel(state.range(0) == 0 ? "everything" : "positions only");
}
BENCHMARK(BM_WorldCopyOfSceneModel500k)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Ten holes in a row, each 0.7 mm beside the last (2 mm wide), each into the
// model the last one left.
void BM_TenSuccessiveHoles500k(benchmark::State& state)
{
    OrvoBoolOperationHelper* helper = OrvoBoolOperationHelper::instance();
    helper->slot_save_type_value_changed(false);
    for (auto _ : state) {
        int retries = 0, failed = 0;
        const ChildFigures holes = measureInChild([&](const std::function<void()>& lap) {
            spOrvoModelInstance current = digBenchInstanceOf(digBenchSphere500k(), 0.0f);
            DigBenchResult result;
            QObject::connect(helper, &OrvoBoolOperationHelper::BoolOperateModelFinished, &result,
                             [&result](const OrvoModelLoader::ModelInfo& info, bool) { result.take(info); });
            for (int i = 0; i < 10; ++i) {
                placeDigBenchTool(-3.0f + 0.7f * float(i));
                result.holed.reset();
                helper->digHole(current.data());
                retries += helper->lastJobRetries();
                if (result.holed)
                    current = result.holed;
                else
                    ++failed;
                lap();
            }
            std::fprintf(stderr, "successive holes: %d retries, %d refused\n", retries, failed);
        });
        if (!holes.ok || holes.seconds.size() < 10) {
            state.SkipWithError("the child failed");
            return;
        }
        std::fprintf(stderr, "successive holes, processor seconds:");
        for (double s : holes.seconds)
            std::fprintf(stderr, " %.2f", s);
        std::fprintf(stderr, "\n");
        state.counters["first_s"] = holes.seconds.front();
        state.counters["tenth_s"] = holes.seconds.back();
        state.counters["tenth_per_first"] = holes.seconds.back() / holes.seconds.front();
        state.counters["peak_MiB"] = holes.peakMiB;
        double total = 0;
        for (double s : holes.seconds)
            total += s;
        state.SetIterationTime(total);
    }
    state.SetLabel("retries and refusals are printed by the child");
}
BENCHMARK(BM_TenSuccessiveHoles500k)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

constexpr int kCutRounds = 3;
const QVector3D kCutBenchPoint(0, 0, 20.3f);

// The reference: each model's world copy cut by the bare plane cut.
void bareCutsOf(const QList<spOrvoModelInstance>& models)
{
    OrvoModelDataToOffFormat worker;
    for (const spOrvoModelInstance& model : models) {
        OrvoModelData world;
        OrvoMeshInput::worldCopy(*model, world);
        QVector3D normal(0, 0, -1), point = kCutBenchPoint;
        benchmark::DoNotOptimize(worker.QieFen(normal, point, world, 3).size());
    }
}

void cutRunOf(const QList<spOrvoModelInstance>& models)
{
    OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
    QList<OrvoModelInstance*> instances;
    for (const spOrvoModelInstance& model : models)
        instances << model.data();
    split->setInstances(instances);
    split->setPlanePosition(kCutBenchPoint);
    split->runSplit();
}

// The run's stages one after the other: world copies, cuts, the loader.
ChildFigures cutStagesOf(const QList<spOrvoModelInstance>& models)
{
    return measureInChild([&](const std::function<void()>& lap) {
        OrvoModelDataList worlds;
        for (const spOrvoModelInstance& model : models) {
            worlds << spOrvoModelData::create();
            OrvoMeshInput::worldCopy(*model, *worlds.last());
        }
        lap();
        OrvoModelDataToOffFormat worker;
        OrvoModelDataList pieces;
        for (const spOrvoModelData& world : worlds) {
            QVector3D normal(0, 0, -1), point = kCutBenchPoint;
            pieces += worker.QieFen(normal, point, *world, 3);
        }
        worlds.clear();
        lap();
        OrvoModelLoader loader;
        QVector3D position;
        loader.buildInstancesFromMeshes(pieces, true, position, {QStringLiteral("a.stl"), QStringLiteral("b.stl")},
                                        false, QQuaternion(), QVector3D(1, 1, 1));
        lap();
    });
}

// The cut run of the tool over two models against two bare plane cuts of
// the same world copies, alternated; the smallest time of each and the
// largest peak of each are reported, with the vertex and index lists of the
// models and of their pieces for the memory.
void BM_CutTwoModels1M(benchmark::State& state)
{
    const QList<spOrvoModelInstance> models{digBenchInstanceOf(cutBenchSphere1M(), -30.0f),
                                            digBenchInstanceOf(cutBenchSphere1M(), 30.0f)};
    double modelsMiB = 0, piecesMiB = 0;
    {
        OrvoModelDataToOffFormat worker;
        for (const spOrvoModelInstance& model : models) {
            OrvoModelData world;
            OrvoMeshInput::worldCopy(*model, world);
            modelsMiB += listMiB(world);
            QVector3D normal(0, 0, -1), point = kCutBenchPoint;
            for (const spOrvoModelData& piece : worker.QieFen(normal, point, world, 3))
                piecesMiB += listMiB(*piece);
        }
    }
    for (auto _ : state) {
        double run = 1e300, bare = 1e300, runPeak = 0, barePeak = 0;
        for (int round = 0; round < kCutRounds; ++round) {
            const ChildFigures ours = measureInChild([&](const std::function<void()>& lap) {
                cutRunOf(models);
                lap();
            });
            const ChildFigures reference = measureInChild([&](const std::function<void()>& lap) {
                bareCutsOf(models);
                lap();
            });
            if (!ours.ok || !reference.ok) {
                state.SkipWithError("a child failed");
                return;
            }
            run = std::min(run, ours.seconds[0]);
            bare = std::min(bare, reference.seconds[0]);
            runPeak = std::max(runPeak, ours.peakMiB);
            barePeak = std::max(barePeak, reference.peakMiB);
        }
        const ChildFigures stages = cutStagesOf(models);
        if (!stages.ok || stages.seconds.size() < 3) {
            state.SkipWithError("the stages child failed");
            return;
        }
        state.counters["run_s"] = run;
        state.counters["bare_s"] = bare;
        state.counters["run_per_bare"] = run / bare;
        state.counters["run_peak_MiB"] = runPeak;
        state.counters["bare_peak_MiB"] = barePeak;
        state.counters["models_MiB"] = modelsMiB;
        state.counters["pieces_MiB"] = piecesMiB;
        state.counters["world_copies_s"] = stages.seconds[0];
        state.counters["cuts_s"] = stages.seconds[1];
        state.counters["loader_s"] = stages.seconds[2];
        state.SetIterationTime(run);
    }
    state.SetLabel("the cut run against two bare plane cuts");
}
BENCHMARK(BM_CutTwoModels1M)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
