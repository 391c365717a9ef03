// Support points from world points through placement on a 2M-triangle sphere
// and on a 70k-triangle bumpy shape, lifted 5 mm, default parameters; beside
// them the reference program's support generation on the same STL, less its
// plain export, in the same run. Also the ray probe drawn culled and in full,
// and the clustering of 100k hang points. One benchmark per process gives a
// clean peak:
//   bench_supports --benchmark_filter=Generation/0
#include "bench/common/BenchGl.h"
#include "bench/common/BenchMemory.h"
#include "MeshFileHelpers.h"
#include "SupportShapes.h"

#include "io/OrvoModelLoader.h"
#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoIntersectFaceVisitor.h"
#include "supports/OrvoProbeScope.h"
#include "supports/OrvoSupportParam.h"
#include "supports/detail/OrvoCandidateSelection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

struct Input
{
    QString stlPath;
    spOrvoModelInstance instance;
};

QString outputDir()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("kestova-bench-supports"));
    QDir().mkpath(dir);
    return dir;
}

Input makeInput(const MeshFileHelpers::IndexedMesh& mesh, const QString& name)
{
    Input input;
    input.stlPath = MeshFileHelpers::writeFile(outputDir(), name, MeshFileHelpers::binaryStl(mesh.facets()));
    OrvoModelLoader loader;
    const spOrvoModelData data = loader.loadModelFile(input.stlPath);
    input.instance = spOrvoModelInstance::create();
    input.instance->addChild(data);
    const OrvoBoundingBox box = input.instance->computeBound(QMatrix4x4());
    input.instance->setPosition(QVector3D(0, 0, 5.0f - box.zMin()));
    return input;
}

const Input& input(int which)
{
    // Kept to the end of the process: the GL objects outlive the application.
    static auto& inputs = *new std::map<int, Input>;
    auto found = inputs.find(which);
    if (found != inputs.end())
        return found->second;
    const Input made = which == 0 ? makeInput(MeshFileHelpers::sphereMesh(2000000, 30), "sphere2m.stl")
                                  : makeInput(SupportShapes::bumpyShape(70000, 20), "bumpy70k.stl");
    return inputs.emplace(which, made).first->second;
}

const char* nameOf(int which)
{
    return which == 0 ? "sphere 2M" : "bumpy 70k";
}

struct Gl
{
    QOffscreenSurface surface;
    QOpenGLContext context;
    Gl()
    {
        surface.setFormat(QSurfaceFormat::defaultFormat());
        surface.create();
        context.setFormat(QSurfaceFormat::defaultFormat());
        context.create();
        context.makeCurrent(&surface);
    }
};

Gl& gl()
{
    static Gl& instance = *new Gl;
    return instance;
}

double seconds(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) * 1e-9;
}

void BM_Generation(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& in = input(which);
    gl();
    benchmemory::resetPeak();
    double faceSeconds = 0;
    double placeSeconds = 0;
    std::uint64_t probes = 0;
    int passes = 0;
    int candidates = 0;
    int records = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        OrvoProbeScope scope;
        OrvoCreateSupportStrategy strategy(OrvoSupportParam::instance()->snapshot());
        strategy.setModelInstance(in.instance.data());
        strategy.collectWorldPoints();
        strategy.collectHangLinePoints();
        strategy.clusterHangLinePoints();
        QElapsedTimer step;
        step.start();
        strategy.generateFacePoints();
        faceSeconds = seconds(step);
        const std::uint64_t before = OrvoProbeScope::counters().probes.load();
        step.restart();
        strategy.placeSupports();
        placeSeconds = seconds(step);
        probes = OrvoProbeScope::counters().probes.load() - before;
        passes = strategy.facePointCollector().passes();
        candidates = int(strategy.candidatePoints().size());
        records = int(strategy.supportPoints().size());
        state.SetIterationTime(seconds(clock));
    }
    state.counters["face_points_s"] = faceSeconds;
    state.counters["placement_s"] = placeSeconds;
    state.counters["probes"] = double(probes);
    state.counters["ms_per_probe"] = probes ? 1000.0 * placeSeconds / double(probes) : 0.0;
    state.counters["face_passes"] = passes;
    state.counters["candidates"] = candidates;
    state.counters["records"] = records;
    state.counters["peak_MiB"] = benchmemory::peakMegabytes();
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_Generation)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Time of one probe drawn culled or in full, on rays from the underside.
void BM_RayProbe(benchmark::State& state)
{
    const int which = int(state.range(0));
    const bool culled = state.range(1) != 0;
    const Input& in = input(which);
    gl();
    OrvoProbeScope scope;
    OrvoProbeScope::setCulledDraws(culled);
    const OrvoBoundingBox box = in.instance->computeBound(QMatrix4x4());
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(box.xMin() * 0.5f, box.xMax() * 0.5f);
    std::uniform_real_distribution<float> y(box.yMin() * 0.5f, box.yMax() * 0.5f);
    for (auto _ : state) {
        OrvoIntersectFaceVisitor probe;
        probe.setViewSize(1.8f);
        probe.setProbeDiameter(1.0f);
        probe.setRay(QVector3D(x(random), y(random), box.zMin() + 2.0f), QVector3D(0, 0, -1), 1.8f);
        in.instance->accept(probe);
        benchmark::DoNotOptimize(probe.hitFound());
    }
    OrvoProbeScope::setCulledDraws(true);
    state.SetLabel(std::string(nameOf(which)) + (culled ? ", culled" : ", full draw"));
}
BENCHMARK(BM_RayProbe)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMillisecond);

OrvoFacePointList hangPoints(int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> where(0.0f, 150.0f);
    std::normal_distribution<float> around(0.0f, 0.8f);
    OrvoFacePointList points;
    QVector3D centre;
    for (int i = 0; i < count; ++i) {
        if (i % 5 == 0)
            centre = QVector3D(where(random), where(random), 5.0f + where(random) * 0.3f);
        auto p = spOrvoFacePoint::create();
        p->position = centre + QVector3D(around(random), around(random), around(random));
        points.append(p);
    }
    return points;
}

void BM_Clustering(benchmark::State& state)
{
    const bool plain = state.range(1) != 0;
    const OrvoFacePointList points = hangPoints(int(state.range(0)));
    for (auto _ : state) {
        OrvoFacePointList hang = points;
        OrvoFacePointList candidates;
        if (plain)
            detail::clusterHangPointsPlain(hang, 1.0f, candidates);
        else
            detail::clusterHangPoints(hang, 1.0f, candidates);
        benchmark::DoNotOptimize(candidates.size());
    }
    state.SetLabel(plain ? "plain rule" : "grid and order statistic");
}
BENCHMARK(BM_Clustering)->Args({100000, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);

// The reference's support generation less its plain export, on the same files.
void BM_Reference(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& in = input(which);
    const QString root = QStringLiteral(KESTOVA_SOURCE_DIR "/../shared/bench/");
    double supports = 0;
    double exportOnly = 0;
    for (auto _ : state) {
        for (const char* script : {"reference-supports.sh", "reference-export.sh"}) {
            QElapsedTimer clock;
            clock.start();
            QProcess process;
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(QStringLiteral("bash"), {root + QString::fromLatin1(script), in.stlPath});
            process.waitForFinished(-1);
            const double wall = seconds(clock);
            std::fprintf(stderr, "%s %s: exit %d, %.2f s\n%s\n", script, nameOf(which), process.exitCode(), wall,
                         process.readAll().constData());
            (std::string(script) == "reference-supports.sh" ? supports : exportOnly) = wall;
        }
        state.SetIterationTime(std::max(0.0, supports - exportOnly));
    }
    state.counters["supports_s"] = supports;
    state.counters["export_s"] = exportOnly;
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_Reference)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    benchgl::useProgramFormat();
    QGuiApplication app(argc, argv);
    return benchgl::runBenchmarks(argc, argv) ? 0 : 1;
}
