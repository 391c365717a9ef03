// The hollowing job on a 70k-triangle organic shape and a 2M-triangle sphere
// at a wall of 2 mm, stage by stage, in a child process each (time and peak
// memory of that run alone), the level-set stages also on one core; and the
// reference hollowing less its plain export, on the same files, in the same run.
#include "ChildMeasure.h"
#include "ReferenceRun.h"
#include "MeshFileHelpers.h"
#include "SupportShapes.h"

#include "boolOperation/FacetMesh.h"
#include "boolOperation/HollowEngine.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/OrvoStlToModelData.h"
#include "boolOperation/QuadricSimplifier.h"
#include "boolOperation/orvoHollow.h"
#include "io/OrvoModelLoader.h"
#include "printer/OrvoCurrentPrinterType.h"

#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Given to the pipeline as the wall thickness through benchParams, in the millimetres of the
// models.
constexpr double kBenchThickness = 2.0;

// One input in the two forms the benchmarks need: the hollowing job reads the mesh from memory,
// the reference scripts read the same facets from the STL file.
struct BenchInput
{
    const char* name;
    MeshFileHelpers::IndexedMesh mesh;
    QString stlPath;
};

// Built on first use and kept until the process ends, so the STL paths stored in the inputs stay
// valid across benchmarks. The folder is removed with everything in it when the static is
// destroyed.
QTemporaryDir& benchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// Builds an input on first request and caches it by index, so the returned reference stays good
// for later benchmarks. The index must be 0 or 1, as it is used unchecked on a two-element array.
// Callers fetch the input before their timed loop, which keeps generating the mesh and writing the
// file out of the figures.
const BenchInput& benchInput(int which)
{
    static std::unique_ptr<BenchInput> inputs[2];
    if (!inputs[which]) {
        auto in = std::make_unique<BenchInput>();
        if (which == 0) {
            in->name = "organic 70k";
            in->mesh = SupportShapes::bumpyShape(70000, 25.0f);
        } else {
            in->name = "sphere 2M";
            in->mesh = MeshFileHelpers::sphereMesh(2000000, 30.0f);
        }
        in->stlPath = MeshFileHelpers::writeFile(benchFolder().path(), QString::fromLatin1(which ? "sphere.stl" : "organic.stl"),
                                                 MeshFileHelpers::binaryStl(in->mesh.facets()));
        inputs[which] = std::move(in);
    }
    return *inputs[which];
}

spOrvoModelData modelDataOf(const MeshFileHelpers::IndexedMesh& mesh)
{
    auto data = spOrvoModelData::create();
    data->setVertexArray(QSharedPointer<QList<QVector3D>>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<QList<unsigned>>::create(mesh.indices));
    return data;
}

// Quality and closing distance come from orvoHollow's own constants, so a change there also
// changes what is measured here.
hollowing::HollowParams benchParams()
{
    hollowing::HollowParams params;
    params.thickness = kBenchThickness;
    params.quality = orvoHollow::kQuality;
    params.closingDistance = orvoHollow::kClosingDistance;
    return params;
}

// The job's steps one after another, a lap after each. Extra figures go
// into `counts` (interior triangles before and after, simplifier passes).
void runJobStages(const MeshFileHelpers::IndexedMesh& input, const std::function<void()>& lap, double counts[3],
                  bool levelSetsOnly)
{
    // Has to outlive the hollowing itself: stlToModelData takes it again once the interior is
    // finished.
    const spOrvoModelData source = modelDataOf(input);
    // A default QMatrix4x4 is the identity, so the inverse used further down is the identity too.
    const QMatrix4x4 toWorld;
    hollowing::FacetMesh mesh(*source, toWorld);
    mesh.requireSharedVertices();
    lap();  // admesh repair
    hollowing::JobController controller;
    // The pipeline's progress reports serve as lap marks. A report of 0 percent is ignored, since
    // it would add a lap and shift every later stage by one. The callers count on exactly three
    // laps from here: 1 before, 3 here and 4 after make the 8 of a full job.
    controller.statusReport = [&lap](unsigned percent, const std::string&) {
        if (percent > 0)
            lap();  // mesh to volume, rebuild, volume to mesh
    };
    const hollowing::HollowParams params = benchParams();
    auto interior = hollowing::hollowPipeline(mesh.indexed(), controller, params.thickness,
                                              hollowing::voxelScaleFor(params.quality), params.closingDistance);
    // An empty result ends the run with fewer than 8 laps, which BM_HollowJob detects by the lap
    // count. With levelSetsOnly the return comes after 4 laps and leaves the counts untouched.
    if (!interior || levelSetsOnly)
        return;
    // The job's mesh is replaced by the interior here, as hollowMesh does.
    mesh = hollowing::FacetMesh();
    counts[0] = double(interior->mesh.faces.size());
    // The faces are turned for the simplifier and turned back after the merge, so the two calls
    // must stay paired or the interior ends up facing the wrong way.
    hollowing::reverseFaces(interior->mesh);
    counts[2] = hollowing::simplifyMeshLossless(interior->mesh);
    hollowing::compactVertices(interior->mesh, false);
    hollowing::mergeIdenticalVertices(interior->mesh, false);
    hollowing::reverseFaces(interior->mesh);
    // Taken after compacting and merging, so the figure covers the whole clean-up and not the
    // simplifier alone.
    counts[1] = double(interior->mesh.faces.size());
    // Released before the lap, so letting go of the grid counts towards the simplifier stage and
    // the later stages run without this hold on it.
    interior->grid.reset();
    lap();  // simplifier
    hollowing::FacetMesh inner(interior->mesh);
    inner.requireSharedVertices();
    auto hollow = spOrvoModelData::create();
    stlToModelData(inner.admeshFile(), *source, *hollow, toWorld.inverted());
    lap();  // interior repair and model data
    const bool closed = OrvoModelDataToOffFormat::repairModelData(
        *hollow, {}, OrvoModelDataToOffFormat::DerivedLists::LeaveToLoader);
    lap();  // repairModelData
    OrvoModelLoader loader;
    QVector3D position;
    loader.buildInstancesFromMeshes({hollow}, closed, position, {QStringLiteral("hollow.stl")}, false, QQuaternion(),
                                    QVector3D(1, 1, 1));
    lap();  // loader
}

// The order must match the laps of runJobStages, because the names are paired with the times by
// index. Indices 1 to 3 are the level-set stages and 4 is the simplifier. Each name must end in
// "_s", which cpuCounterOf cuts off.
const char* const kStageNames[] = {"admesh_s",  "mesh_to_volume_s", "rebuild_s", "volume_to_mesh_s",
                                   "simplifier_s", "interior_facets_s", "repair_model_data_s", "loader_s"};

// Processor time beside each wall time: on a shared machine it is the steadier figure.
std::string cpuCounterOf(const char* stage)
{
    std::string name(stage);
    // Drops the last two characters and adds the new ending: "admesh_s" becomes "admesh", then
    // "admesh_cpu_s".
    return name.substr(0, name.size() - 2) + "_cpu_s";
}

void BM_HollowJob(benchmark::State& state)
{
    const BenchInput& in = benchInput(int(state.range(0)));
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    for (auto _ : state) {
        double counts[3] = {0, 0, 0};
        // The counts are written in the child; they come back through a pipe of their own.
        int fds[2];
        if (::pipe(fds) != 0)
            state.SkipWithError("no pipe");
        // Each side closes the pipe end it does not use. The parent closes its write end before
        // reading, so a child that died without writing gives end of file instead of a read that
        // waits forever. The three doubles are few enough to sit in the pipe's buffer until the
        // parent reads them.
        const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
            ::close(fds[0]);
            runJobStages(in.mesh, lap, counts, false);
            (void)!::write(fds[1], counts, sizeof counts);
            ::close(fds[1]);
        });
        ::close(fds[1]);
        (void)!::read(fds[0], counts, sizeof counts);
        ::close(fds[0]);
        // Checked before any indexing: a job that stopped early has fewer laps, and its times
        // would land under the wrong names.
        if (!figures.ok || figures.wallSeconds.size() != 8) {
            state.SkipWithError("the child run failed");
            break;
        }
        double total = 0;
        double totalCpu = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            state.counters[kStageNames[i]] = figures.wallSeconds[i];
            state.counters[cpuCounterOf(kStageNames[i])] = figures.seconds[i];
            total += figures.wallSeconds[i];
            totalCpu += figures.seconds[i];
        }
        state.SetIterationTime(total);
        state.counters["job_s"] = total;
        state.counters["job_cpu_s"] = totalCpu;
        state.counters["peak_MiB"] = figures.peakMiB;
        state.counters["interior_tris_before"] = counts[0];
        state.counters["interior_tris_after"] = counts[1];
        state.counters["simplifier_passes"] = counts[2];
        state.counters["simplifier_share"] = figures.wallSeconds[4] / total;
    }
    state.SetLabel(in.name);
}
BENCHMARK(BM_HollowJob)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The three OpenVDB stages on one core and on all, to show their parallel share.
void BM_LevelSetStages(benchmark::State& state)
{
    const BenchInput& in = benchInput(int(state.range(0)));
    const bool oneCore = state.range(1) != 0;
    for (auto _ : state) {
        double counts[3] = {0, 0, 0};
        const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
            // The limit holds only while this object lives, so it is declared outside the if to
            // last through the stages. It is made in the child and does not carry over to the
            // all-cores runs.
            std::unique_ptr<tbb::global_control> limit;
            if (oneCore)
                limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, 1);
            runJobStages(in.mesh, lap, counts, true);
        });
        // One lap for the admesh repair and three for the level-set stages.
        if (!figures.ok || figures.wallSeconds.size() != 4) {
            state.SkipWithError("the child run failed");
            break;
        }
        double total = 0;
        // Starts at 1 to leave the admesh repair out of both the counters and the total.
        for (std::size_t i = 1; i < 4; ++i) {
            state.counters[kStageNames[i]] = figures.wallSeconds[i];
            state.counters[cpuCounterOf(kStageNames[i])] = figures.seconds[i];
            total += figures.wallSeconds[i];
        }
        state.SetIterationTime(total);
    }
    state.SetLabel(std::string(in.name) + (oneCore ? ", one core" : ", all cores"));
}
// The first number picks the input, the second is 1 for one core and 0 for all.
BENCHMARK(BM_LevelSetStages)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Wall time and peak memory of a reference script on the file.
kestova::bench::ReferenceRun runReference(const char* script, const QString& mesh)
{
    // Every run is given the same time file, so the scripts must run one after another, never side
    // by side.
    return kestova::bench::runReferenceScript(script, mesh, benchFolder().filePath(QStringLiteral("time.txt")));
}

void BM_Reference(benchmark::State& state)
{
    const BenchInput& in = benchInput(int(state.range(0)));
    for (auto _ : state) {
        const kestova::bench::ReferenceRun hollow = runReference("reference-hollow.sh", in.stlPath);
        const kestova::bench::ReferenceRun exportOnly = runReference("reference-export.sh", in.stlPath);
        // Clamped because two separate runs can vary by more than the hollowing takes: 5.0 s
        // against 5.2 s gives 0, not -0.2. The processor time difference below is not clamped and
        // can be negative.
        state.SetIterationTime(std::max(0.0, hollow.seconds - exportOnly.seconds));
        state.counters["hollow_s"] = hollow.seconds;
        state.counters["export_s"] = exportOnly.seconds;
        state.counters["hollow_peak_MiB"] = hollow.peakMiB;
        state.counters["export_peak_MiB"] = exportOnly.peakMiB;
        state.counters["hollow_cpu_s"] = hollow.cpuSeconds;
        state.counters["export_cpu_s"] = exportOnly.cpuSeconds;
        state.counters["beyond_export_cpu_s"] = hollow.cpuSeconds - exportOnly.cpuSeconds;
    }
    state.SetLabel(in.name);
}
BENCHMARK(BM_Reference)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    // Created first so that the application object exists for the Qt code in the benchmarks, and
    // it lives until main returns.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
