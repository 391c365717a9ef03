// The dig-hole job and the cut run as the tools run them, each in a child
// process (processor time and the peak memory it added), beside their
// references in the same run: one hole into a 500k-triangle sphere against
// CGAL's corefine_and_compute_difference of the same operands, with the
// engine, the conversions and the loader apart; ten successive holes, each
// overlapping the last, the tenth against the first, with the retries; the
// cut of two 1M-triangle models against two bare plane cuts.
#include "ChildMeasure.h"
#include "MeshFileHelpers.h"

#include "boolOperation/ExactMeshBridge.h"
#include "boolOperation/OrvoBoolOperationHelper.h"
#include "boolOperation/OrvoMeshConverters.h"
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoModeSpliteHelper.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/detail/OrvoOwnedExactSoup.h"
#include "io/OrvoModelLoader.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <CGAL/Polygon_mesh_processing/corefinement.h>

#include <benchmark/benchmark.h>

#include <QQuaternion>

#include <cstdio>

namespace {

using kestova::bench::ChildFigures;
using kestova::bench::measureInChild;

// A model standing on the tray at x, its mesh centred as the loader leaves it.
spOrvoModelInstance digBenchInstanceOf(const MeshFileHelpers::IndexedMesh& mesh, float x)
{
    auto data = spOrvoModelData::create();
    data->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<OrvoModelData::IndexList>::create(mesh.indices));
    auto instance = spOrvoModelInstance::create();
    instance->addChild(data);
    instance->setPosition(QVector3D(x, 0, 20));
    instance->setName(QStringLiteral("sphere.stl"));
    return instance;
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
        const ChildFigures stages = measureInChild([&](const std::function<void()>& lap) {
            ExactMeshBridge bridge;
            OrvoModelData model, tool;
            OrvoMeshInput::worldCopy(*sphere, model);
            digBenchToolData(tool);
            OrvoOwnedExactSoup a, b;
            bridge.modelDataToExactMesh(model, &a.soup);
            bridge.modelDataToExactMesh(tool, &b.soup);
            lap();
            OrvoOwnedExactSoup holed, plug;
            bridge.exactBoolean(a.soup, b.soup, &holed.soup, ExactMeshBridge::Difference);
            if (keep)
                bridge.exactBoolean(a.soup, b.soup, &plug.soup, ExactMeshBridge::Intersection);
            lap();
            OrvoModelDataList results{spOrvoModelData::create()};
            bridge.exactMeshToModelData(&holed.soup, *results.first());
            if (keep) {
                results << spOrvoModelData::create();
                bridge.exactMeshToModelData(&plug.soup, *results.last());
            }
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
        if (!job.ok || !stages.ok || !cgal.ok) {
            state.SkipWithError("a child failed");
            return;
        }
        state.counters["job_s"] = job.seconds[0];
        state.counters["job_wall_s"] = job.wallSeconds[0];
        state.counters["job_peak_MiB"] = job.peakMiB;
        state.counters["to_soup_s"] = stages.seconds[0];
        state.counters["engine_s"] = stages.seconds[1];
        state.counters["from_soup_s"] = stages.seconds[2];
        state.counters["loader_s"] = stages.seconds[3];
        state.counters["cgal_difference_s"] = cgal.seconds[1];
        state.counters["cgal_peak_MiB"] = cgal.peakMiB;
        state.SetIterationTime(job.seconds[0]);
    }
    state.SetLabel(keep ? "plug kept" : "plug not kept");
}
BENCHMARK(BM_DigHoleJob500k)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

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

// Range 0: 0 the cut run of the tool, 1 two bare plane cuts of the same
// world copies.
void BM_CutTwoModels1M(benchmark::State& state)
{
    const bool bare = state.range(0) == 1;
    const spOrvoModelInstance left = digBenchInstanceOf(cutBenchSphere1M(), -30.0f);
    const spOrvoModelInstance right = digBenchInstanceOf(cutBenchSphere1M(), 30.0f);
    for (auto _ : state) {
        const ChildFigures figures = measureInChild([&](const std::function<void()>& lap) {
            if (bare) {
                OrvoModelDataToOffFormat worker;
                for (const spOrvoModelInstance& model : {left, right}) {
                    OrvoModelData world;
                    OrvoMeshInput::worldCopy(*model, world);
                    QVector3D normal(0, 0, -1), point(0, 0, 20.3f);
                    benchmark::DoNotOptimize(worker.QieFen(normal, point, world, 3).size());
                }
            } else {
                OrvoModeSpliteHelper* split = OrvoModeSpliteHelper::instance();
                split->setInstances({left.data(), right.data()});
                split->setPlanePosition(QVector3D(0, 0, 20.3f));
                split->runSplit();
            }
            lap();
        });
        if (!figures.ok) {
            state.SkipWithError("the child failed");
            return;
        }
        state.counters["cut_s"] = figures.seconds[0];
        state.counters["peak_MiB"] = figures.peakMiB;
        // Both models and their pieces as the lists hold them.
        const double modelMiB = double(cutBenchSphere1M().vertices.size() * sizeof(QVector3D)
                                       + cutBenchSphere1M().indices.size() * sizeof(unsigned int))
                                / (1024.0 * 1024.0);
        state.counters["models_and_pieces_MiB"] = 2.0 * 2.0 * modelMiB;
        state.SetIterationTime(figures.seconds[0]);
    }
    state.SetLabel(bare ? "two bare plane cuts" : "the cut run");
}
BENCHMARK(BM_CutTwoModels1M)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
