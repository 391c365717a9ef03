// Slicing core on the reference inputs (3840 x 2400 px on 192 x 120 mm,
// 0.05 mm layers): a 2M-triangle bumpy sphere and a closed ~70k-triangle shape
// of the reference bunny's size. Both are also written as binary STL and run
// through the reference slicer's export in the same process, so the figures
// can be read as ratios. Run one benchmark per process for a clean peak:
//   bench_slicing --benchmark_filter=Sphere
#include "bench/common/BenchMemory.h"
#include "MeshFileHelpers.h"
#include "SlicingMeshHelpers.h"

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoGroup.h"
#include "slicing/OrvoCollectSliceInfoVisitor.h"
#include "slicing/OrvoLayerCutter.h"
#include "slicing/OrvoLayerFilter.h"
#include "slicing/OrvoSliceWoker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

using namespace SlicingMeshes;

namespace {

constexpr double kThickness = 0.05;
constexpr int kScreenWidth = 3840;
constexpr int kScreenHeight = 2400;
constexpr int kPixelMicrons = 50;
const char* const kReferenceScript = "/work/shared/bench/reference-export.sh";

void resetPeakMemory()
{
    benchmemory::resetPeak();
}

double peakMemoryMiB()
{
    return benchmemory::peakMegabytes();
}

double mib(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

struct Input
{
    IndexedMesh mesh;
    QSharedPointer<OrvoModelInstance> model;
    QString stlPath;
    double maxZ = 0.0;
};

QString outputDir()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("kestova-bench-slicing"));
    QDir().mkpath(dir);
    return dir;
}

void writeStl(const IndexedMesh& mesh, const QString& path)
{
    std::vector<MeshFileHelpers::Facet> facets;
    facets.reserve(std::size_t(mesh.triangleCount()));
    for (const auto& t : mesh.triangles())
        facets.push_back({t[0], t[1], t[2]});
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(MeshFileHelpers::binaryStl(facets));
}

Input makeInput(IndexedMesh mesh, const QString& name)
{
    Input input;
    mesh.dropToTray();
    input.mesh = mesh;
    input.model = instance(mesh);
    input.maxZ = double(input.model->getBound().zMax());
    input.stlPath = QDir(outputDir()).filePath(name);
    writeStl(mesh, input.stlPath);
    return input;
}

// The reference sphere: 1001 latitude lines by 1000 segments.
const Input& sphere()
{
    static const Input input = makeInput(bumpySphere(1001, 1000), QStringLiteral("sphere2m.stl"));
    return input;
}

// The same generator at 187 x 187, scaled to the bunny's 62 x 62 x 48 mm.
const Input& bunnySized()
{
    static const Input input = [] {
        IndexedMesh mesh = bumpySphere(187, 187);
        mesh.scale(QVector3D(62.0f / 61.8f, 62.0f / 61.8f, 48.0f / 61.1f));
        return makeInput(mesh, QStringLiteral("shape70k.stl"));
    }();
    return input;
}

// Opens the surface: every 50th triangle goes, so most layers meet open edges.
const Input& openSphere()
{
    static const Input input = [] {
        const IndexedMesh closed = bumpySphere(1001, 1000);
        QList<int> gone;
        for (int t = 0; t < closed.triangleCount(); t += 50)
            gone.append(t);
        return makeInput(withoutTriangles(closed, gone), QStringLiteral("sphere2m-open.stl"));
    }();
    return input;
}

const Input& inputOf(int which)
{
    return which == 0 ? sphere() : bunnySized();
}

const char* nameOf(int which)
{
    return which == 0 ? "sphere" : "shape70k";
}

std::map<int, double> referenceSeconds;

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The reference slicer's export on the same STL, timed from outside.
void BM_Reference(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& input = inputOf(which);
    double wall = 0.0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        const auto start = std::chrono::steady_clock::now();
        process.start(QStringLiteral("bash"), {QString::fromLatin1(kReferenceScript), input.stlPath});
        process.waitForFinished(-1);
        wall = seconds(start);
        state.SetIterationTime(wall);
        const QByteArray output = process.readAll();
        std::fprintf(stderr, "reference %s:\n%s\n", nameOf(which), output.constData());
    }
    referenceSeconds[which] = wall;
    state.counters["wall_s"] = wall;
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_Reference)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

OrvoLayerFilter screenFilter()
{
    OrvoLayerFilter filter;
    filter.pixelSize = kPixelMicrons;
    filter.width = kScreenWidth;
    filter.height = kScreenHeight;
    return filter;
}

struct Cut
{
    QList<LayerContours> layers;
    double transform = 0, bucket = 0, cut = 0;
    std::size_t scratch = 0;
    std::size_t vertexBytes = 0;
};

Cut cutOnce(const Input& input)
{
    Cut result;
    auto start = std::chrono::steady_clock::now();
    OrvoCollectSliceInfoVisitor visitor;
    input.model->accept(visitor);
    result.transform = seconds(start);
    const OrvoSliceCutEntry& entry = visitor.models.first();
    result.vertexBytes = std::size_t(entry.vertices->size()) * sizeof(QVector3D);
    OrvoLayerCutter cutter;
    cutter.buildSlabs(kThickness, input.maxZ);
    start = std::chrono::steady_clock::now();
    cutter.bucketEdges(entry);
    result.bucket = seconds(start);
    start = std::chrono::steady_clock::now();
    cutter.cutMesh(entry, result.layers);
    result.cut = seconds(start);
    result.scratch = cutter.scratchBytes();
    return result;
}

double meshBytes(const Input& input)
{
    const auto* data = static_cast<OrvoModelData*>(input.model->getChild(0u).data());
    // As loaded: vertices, indices, per-corner normals, colours and picked flags, topology.
    const double corners = double(data->indexArray()->size());
    return double(data->vertexArray()->size()) * sizeof(QVector3D) + corners * sizeof(unsigned int) +
           corners * (sizeof(QVector3D) + sizeof(QVector4D) + sizeof(QVector2D)) +
           double(data->getEdgeTopology()->size()) * sizeof(OrvoEdgeRecord);
}

// Transform, bucketing and cut of one model.
void BM_Preprocess(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& input = inputOf(which);
    resetPeakMemory();
    Cut last;
    for (auto _ : state) {
        last = cutOnce(input);
        benchmark::DoNotOptimize(last.layers.size());
    }
    const double layers = double(last.layers.size());
    std::size_t contourBytes = 0;
    for (const LayerContours& layer : last.layers)
        for (const QPolygonF& polygon : layer)
            contourBytes += std::size_t(polygon.size()) * sizeof(QPointF);
    state.counters["layers"] = layers;
    state.counters["transform_ms"] = last.transform * 1e3;
    state.counters["bucket_ms"] = last.bucket * 1e3;
    state.counters["cut_ms"] = last.cut * 1e3;
    state.counters["contour_us_per_layer"] = (last.bucket + last.cut) * 1e6 / std::max(1.0, layers);
    state.counters["run_lists_MiB"] = mib(double(last.scratch + last.vertexBytes + contourBytes));
    state.counters["mesh_MiB"] = mib(meshBytes(input));
    state.counters["peak_MiB"] = peakMemoryMiB();
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_Preprocess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

double filterAll(OrvoLayerFilter& filter, const QList<LayerContours>& layers, bool defective)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < layers.size(); ++i) {
        filter.areaSum = 0.0;
        benchmark::DoNotOptimize(filter.filter(layers[i], defective, i));
    }
    return seconds(start);
}

// The layer loop's filter over every layer; range(1) the shrink in mm x 100.
void BM_FilterLoop(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& input = inputOf(which);
    const Cut cut = cutOnce(input);
    OrvoLayerFilter filter = screenFilter();
    filter.shrinkOut = filter.shrinkOutBottom = float(state.range(1)) / 100.0f;
    resetPeakMemory();
    double last = 0.0;
    for (auto _ : state)
        last = filterAll(filter, cut.layers, false);
    const double core = cut.bucket + cut.cut + last;
    state.counters["filter_ms"] = last * 1e3;
    state.counters["contours_plus_filter_ms"] = core * 1e3;
    if (referenceSeconds.count(which))
        state.counters["core_to_reference"] = core / referenceSeconds[which];
    state.counters["peak_MiB"] = peakMemoryMiB();
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_FilterLoop)->Args({0, 0})->Args({1, 0})->Args({0, 5})->Args({1, 5})->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The gap closing of a scene with a defective model, on the open sphere.
void BM_DefectiveFilter(benchmark::State& state)
{
    const Cut cut = cutOnce(openSphere());
    std::size_t chains = 0;
    for (const LayerContours& layer : cut.layers)
        chains += std::size_t(layer.size());
    OrvoLayerFilter filter = screenFilter();
    resetPeakMemory();
    double last = 0.0;
    for (auto _ : state)
        last = filterAll(filter, cut.layers, true);
    state.counters["open_chains"] = double(chains);
    state.counters["filter_ms"] = last * 1e3;
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_DefectiveFilter)->Unit(benchmark::kMillisecond)->Iterations(2);

// Time from cancel to the failed signal, cancelled range(0) ms into a run
// on the sphere (bucketing, cutting or the layer loop).
void BM_CancelLatency(benchmark::State& state)
{
    const Input& input = sphere();
    OrvoModelInstanceManager manager;
    manager.setRootGroup(QSharedPointer<OrvoGroup>::create());
    auto record = spOrvoInstanceRecord::create();
    record->instance = input.model;
    manager.addInstances({record});
    OrvoPrinterProperty printer;
    printer.type = QStringLiteral("TOLK");
    printer.width = kScreenWidth;
    printer.height = kScreenHeight;
    printer.z = 180;
    printer.pixelSize = float(kPixelMicrons);
    OrvoCurrentPrinterType registry;
    OrvoSliceWoker worker(&registry, [printer](const QString&) { return printer; });
    worker.setInstanceManager(&manager);
    QThread thread;
    worker.moveToThread(&thread);
    thread.start();
    std::atomic<bool> answered{false};
    std::atomic<bool> finished{false};
    std::chrono::steady_clock::time_point answeredAt;
    QObject::connect(&worker, &OrvoSliceWoker::sliceWorkFailed, &worker, [&](int) {
        answeredAt = std::chrono::steady_clock::now();
        answered = true;
    }, Qt::DirectConnection);
    QObject::connect(&worker, &OrvoSliceWoker::sliceWorkFinished, &worker, [&](const SliceInfo&) {
        finished = true;
    }, Qt::DirectConnection);
    Profile profile;
    profile.thickness = kThickness;
    profile.offsetX = profile.offsetY = profile.offsetZ = 1.0f;
    resetPeakMemory();
    double worstMs = 0.0;
    int missed = 0;
    for (auto _ : state) {
        answered = false;
        finished = false;
        QMetaObject::invokeMethod(&worker, "onSlicingModel", Qt::QueuedConnection, Q_ARG(Profile, profile));
        QThread::msleep(unsigned(state.range(0)));
        const auto cancelledAt = std::chrono::steady_clock::now();
        worker.cancel();
        while (!answered && !finished)
            QThread::usleep(200);
        if (!answered) {
            ++missed;  // the run was over before the cancel
            continue;
        }
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(answeredAt - cancelledAt).count());
    }
    thread.quit();
    thread.wait();
    state.counters["worst_cancel_ms"] = worstMs;
    state.counters["finished_before_cancel"] = missed;
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_CancelLatency)->Arg(20)->Arg(150)->Arg(300)->Arg(450)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
