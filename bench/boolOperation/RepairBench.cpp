// The model repair on a 70k-triangle organic shape with 20 holes, flipped
// and doubled faces, and on a 2M-triangle sphere with 20 holes of 50 to 500
// edges, phase by phase in a child process each (soup repair and re-mesh,
// hole filling, write-back with the derived lists; peak memory of that run
// alone), beside the reference repair of the same files in the same run.
// The own repair's figures are in OwnRepairBench.cpp.
#include "ChildMeasure.h"
#include "ReferenceRun.h"
#include "MeshFileHelpers.h"
#include "SupportShapes.h"

#include "boolOperation/OrvoMeshRepair.h"
#include "scene/OrvoModelData.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

struct RepairBenchInput
{
    const char* name;
    MeshFileHelpers::IndexedMesh mesh;
    QString stlPath;
};

QTemporaryDir& repairBenchFolder()
{
    static QTemporaryDir dir;
    return dir;
}

MeshFileHelpers::IndexedMesh repairBenchOrganic()
{
    return MeshFileHelpers::withFlippedAndRepeatedTriangles(
        MeshFileHelpers::withPunchedHoles(SupportShapes::bumpyShape(70000, 25.0f), 20, 20, 120));
}

const RepairBenchInput& repairBenchInput(int which)
{
    static std::unique_ptr<RepairBenchInput> inputs[2];
    if (!inputs[which]) {
        auto in = std::make_unique<RepairBenchInput>();
        if (which == 0) {
            in->name = "organic 70k, 20 holes, flipped and doubled faces";
            in->mesh = repairBenchOrganic();
        } else {
            in->name = "sphere 2M, 20 holes of 50 to 500 edges";
            in->mesh = MeshFileHelpers::withPunchedHoles(MeshFileHelpers::sphereMesh(2000000, 30.0f), 20, 50, 500);
        }
        in->stlPath =
            MeshFileHelpers::writeFile(repairBenchFolder().path(), QString::fromLatin1(which ? "sphere.stl" : "organic.stl"),
                                       MeshFileHelpers::binaryStl(in->mesh.facets()));
        inputs[which] = std::move(in);
    }
    return *inputs[which];
}

QSharedPointer<OrvoModelData> repairBenchDataOf(const MeshFileHelpers::IndexedMesh& mesh)
{
    auto data = QSharedPointer<OrvoModelData>::create();
    data->setVertexArray(QSharedPointer<QList<QVector3D>>::create(mesh.vertices));
    data->setIndexArray(QSharedPointer<QList<unsigned>>::create(mesh.indices));
    return data;
}

void BM_RepairModel(benchmark::State& state)
{
    const RepairBenchInput& in = repairBenchInput(int(state.range(0)));
    for (auto _ : state) {
        const auto figures = kestova::bench::measureInChild([&](const std::function<void()>& lap) {
            const QSharedPointer<OrvoModelData> source = repairBenchDataOf(in.mesh);
            OrvoMeshRepairRequest request;
            request.reportPhase = [&lap](int) { lap(); };
            OrvoModelData out;
            const OrvoMeshRepairOutcome outcome = repairMeshInto(*source, request, out);
            lap();
            if (!outcome.closed)
                std::fprintf(stderr, "repair left %d of %d holes open\n", outcome.holesFound - outcome.holesFilled,
                             outcome.holesFound);
        });
        if (!figures.ok || figures.wallSeconds.size() != 3) {
            state.SkipWithError("the child run failed");
            break;
        }
        state.counters["soup_repair_s"] = figures.wallSeconds[0];
        state.counters["filling_s"] = figures.wallSeconds[1];
        state.counters["write_back_s"] = figures.wallSeconds[2];
        state.counters["peak_MiB"] = figures.peakMiB;
        state.SetIterationTime(figures.wallSeconds[0] + figures.wallSeconds[1] + figures.wallSeconds[2]);
    }
    state.SetLabel(in.name);
}
BENCHMARK(BM_RepairModel)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Wall time and peak memory of a reference script on the file.
kestova::bench::ReferenceRun runRepairReference(const char* script, const QString& mesh)
{
    return kestova::bench::runReferenceScript(script, mesh, repairBenchFolder().filePath(QStringLiteral("time.txt")));
}

void BM_ReferenceRepair(benchmark::State& state)
{
    const RepairBenchInput& in = repairBenchInput(int(state.range(0)));
    for (auto _ : state) {
        // The script's whole wall time, reading and writing the file included:
        // the reference's export script slices, so it is no baseline to take off.
        const kestova::bench::ReferenceRun repair = runRepairReference("reference-repair.sh", in.stlPath);
        state.SetIterationTime(repair.seconds);
        state.counters["repair_s"] = repair.seconds;
        state.counters["repair_peak_MiB"] = repair.peakMiB;
    }
    state.SetLabel(in.name);
}
BENCHMARK(BM_ReferenceRepair)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
