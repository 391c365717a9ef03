// Slicing core on the reference inputs (3840 x 2400 px on 192 x 120 mm,
// 0.05 mm layers): a 2M-triangle bumpy sphere and a closed ~70k-triangle shape
// of the reference bunny's size. Both are also written as binary STL and run
// through the reference slicer's export in the same process, so the figures
// can be read as ratios. Run one benchmark per process for a clean peak:
//   bench_slicing --benchmark_filter=Sphere
#include "BenchExportProfile.h"
#include "bench/common/BenchMemory.h"
#include "MeshFileHelpers.h"
#include "SlicingMeshHelpers.h"

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "scene/OrvoGroup.h"
#include "slicing/OrvoCollectSliceInfoVisitor.h"
#include "slicing/OrvoExportSlice.h"
#include "slicing/OrvoParseOcode.h"
#include "slicing/OrvoLayerCutter.h"
#include "slicing/OrvoLayerFilter.h"
#include "slicing/OrvoLayerRasterizer.h"
#include "slicing/OrvoPngEncoder.h"
#include "slicing/OrvoSliceFileWriter.h"
#include "slicing/OrvoSliceWoker.h"

#include <benchmark/benchmark.h>

#include <png.h>
#include <spng.h>
#include <zlib.h>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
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
// In microns, so 3840 x 50 um gives the 192 mm width and 2400 x 50 um the 120 mm depth. The three
// screen constants describe one printer and have to change together.
constexpr int kPixelMicrons = 50;

// The reference scripts sit beside the project, in ../shared/bench/ from its root.
QString referenceScript()
{
    // The macro has to expand to a string literal to join onto the path. cleanPath folds the ".."
    // by text alone and does not look at the disk, which is why BM_Reference tests for the file
    // itself.
    return QDir::cleanPath(QStringLiteral(KESTOVA_SOURCE_DIR "/../shared/bench/reference-export.sh"));
}

// Called once the inputs exist and just before the timed loop, so that the peak of building the
// meshes stays out of peak_MiB.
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

// One shape in the forms the benchmarks need: the indexed mesh, the model instance our slicing
// code visits, and the STL file handed to the reference slicer.
struct Input
{
    IndexedMesh mesh;
    QSharedPointer<OrvoModelInstance> model;
    QString stlPath;
    // Top of the model's bounds, used by cutOnce as the height up to which slabs are built.
    double maxZ = 0.0;
};

// The directory is not removed at exit, so files from an earlier process are still there. mkpath
// also succeeds when the directory already exists.
QString outputDir()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("kestova-bench-slicing"));
    QDir().mkpath(dir);
    return dir;
}

// Opening for writing only truncates the file, so a longer STL left by an earlier run leaves no
// tail behind the new facets.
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

// Works on its own copy of the mesh. The drop to the tray comes first because the stored mesh, the
// model, maxZ and the STL are all taken from the mesh afterwards and have to describe the same
// position.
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
    // Built on the first call and kept until exit, so a run filtered to the other shape does not
    // pay for this mesh in time or memory.
    static const Input input = makeInput(bumpySphere(1001, 1000), QStringLiteral("sphere2m.stl"));
    return input;
}

// The same generator at 187 x 187, scaled to the bunny's 62 x 62 x 48 mm.
const Input& bunnySized()
{
    static const Input input = [] {
        IndexedMesh mesh = bumpySphere(187, 187);
        // Each factor is the wanted size over the size the generator gives: x and y grow by about
        // 1.003 and z shrinks to about 0.786. If the generator's dimensions change, the divisors
        // have to follow.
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
        // The indices refer to the closed mesh, so they are all collected before anything is
        // removed. Of 2,000,000 triangles, for example, 40,000 would go, which is 2 %.
        QList<int> gone;
        for (int t = 0; t < closed.triangleCount(); t += 50)
            gone.append(t);
        return makeInput(withoutTriangles(closed, gone), QStringLiteral("sphere2m-open.stl"));
    }();
    return input;
}

// 0 is the sphere and any other number the bunny-size shape. nameOf makes the same choice and has
// to stay in step.
const Input& inputOf(int which)
{
    return which == 0 ? sphere() : bunnySized();
}

// Also part of the slice file's name: BM_WholePath and BM_ReadSliceFile both build the path from
// it, which is how the second finds what the first wrote.
const char* nameOf(int which)
{
    return which == 0 ? "sphere" : "shape70k";
}

// Wall seconds of the reference export, keyed by input number. BM_Reference fills it, and later
// benchmarks leave out their ratio counter when the key is absent, so ratios need both in one
// process.
std::map<int, double> referenceSeconds;
// Export seconds of the binary runs of BM_WholePath, keyed by input number. Each such run
// overwrites the one before, so BM_ReadSliceFile compares with the latest.
std::map<int, double> exportSeconds;

// Uses the steady clock on both ends, so an adjustment of the system time during a long run cannot
// distort the figure.
double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The reference slicer's export on the same STL, timed from outside.
void BM_Reference(benchmark::State& state)
{
    const int which = int(state.range(0));
    const QString script = referenceScript();
    if (!QFileInfo::exists(script)) {
        const QByteArray why = "the reference script " + script.toLocal8Bit() +
                               " is missing (the reference scripts belong in ../shared/bench/ beside the project root)";
        state.SkipWithError(why.constData());
        return;
    }
    // Fetched before the loop because the first call builds the mesh and writes the STL, neither
    // of which belongs in the reference's time.
    const Input& input = inputOf(which);
    double wall = 0.0;
    for (auto _ : state) {
        QProcess process;
        // Error output joins standard output in one stream, so the single readAll below gets both
        // in the order they arrived.
        process.setProcessChannelMode(QProcess::MergedChannels);
        const auto start = std::chrono::steady_clock::now();
        process.start(QStringLiteral("bash"), {script, input.stlPath});
        // -1 waits without a limit; the default of 30 seconds could end the wait in the middle of
        // an export.
        process.waitForFinished(-1);
        wall = seconds(start);
        // The benchmark is registered with manual time, so this value is what gets reported. It
        // includes starting bash and the script as well as the slicing.
        state.SetIterationTime(wall);
        const QByteArray output = process.readAll();
        std::fprintf(stderr, "reference %s:\n%s\n", nameOf(which), output.constData());
    }
    referenceSeconds[which] = wall;
    state.counters["wall_s"] = wall;
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_Reference)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// Sets the screen geometry only. Callers that want a shrink set it afterwards, and areaSum has to
// be cleared before each layer.
OrvoLayerFilter screenFilter()
{
    OrvoLayerFilter filter;
    filter.pixelSize = kPixelMicrons;
    filter.width = kScreenWidth;
    filter.height = kScreenHeight;
    return filter;
}

// Result of one cutOnce call: the contours, the seconds of the three timed steps and the memory
// they needed.
struct Cut
{
    QList<LayerContours> layers;
    double transform = 0, bucket = 0, cut = 0;
    std::size_t scratch = 0;
    std::size_t vertexBytes = 0;
};

// Collects the transformed model, then buckets its edges and cuts it. The cutter carries its state
// from one call to the next, so buildSlabs, bucketEdges and cutMesh have to run in this order.
// Building the slabs falls between two timers and is in none of the three figures.
Cut cutOnce(const Input& input)
{
    Cut result;
    auto start = std::chrono::steady_clock::now();
    OrvoCollectSliceInfoVisitor visitor;
    input.model->accept(visitor);
    result.transform = seconds(start);
    // A reference into the visitor, which therefore has to live until the cut is done. first()
    // needs at least one collected model.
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
    // Read after the cut, while the cutter still exists, so it reflects the state the whole run
    // left behind.
    result.scratch = cutter.scratchBytes();
    return result;
}

// An estimate from element counts and sizes, not a measurement of the heap. The cast is unchecked:
// the instance's first child has to be the model data.
double meshBytes(const Input& input)
{
    const auto* data = static_cast<OrvoModelData*>(input.model->getChild(0u).data());
    // As loaded: vertices, indices, per-corner normals, colours and picked flags, topology.
    const double corners = double(data->indexArray()->size());
    // With 4-byte floats and indices each corner costs 4 bytes of index plus 12 + 16 + 8 bytes of
    // attributes. That makes 40 bytes a corner or 120 a triangle, before the vertices and edge
    // records.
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
        // The previous result is released only when the new one is assigned, so from the second
        // iteration on two sets of contours are alive for a while and count towards the peak.
        last = cutOnce(input);
        benchmark::DoNotOptimize(last.layers.size());
    }
    const double layers = double(last.layers.size());
    // Counts the points alone, 16 bytes each with double coordinates. Polygon and list headers and
    // spare capacity are left out.
    std::size_t contourBytes = 0;
    for (const LayerContours& layer : last.layers)
        for (const QPolygonF& polygon : layer)
            contourBytes += std::size_t(polygon.size()) * sizeof(QPointF);
    state.counters["layers"] = layers;
    state.counters["transform_ms"] = last.transform * 1e3;
    state.counters["bucket_ms"] = last.bucket * 1e3;
    state.counters["cut_ms"] = last.cut * 1e3;
    // Seconds become microseconds per layer: 0.6 s over 1200 layers would read 500. The lower
    // bound of 1 avoids a division by zero when the cut gave no layers.
    state.counters["contour_us_per_layer"] = (last.bucket + last.cut) * 1e6 / std::max(1.0, layers);
    state.counters["run_lists_MiB"] = mib(double(last.scratch + last.vertexBytes + contourBytes));
    state.counters["mesh_MiB"] = mib(meshBytes(input));
    state.counters["peak_MiB"] = peakMemoryMiB();
    state.SetLabel(nameOf(which));
}
// The reported time is the mean of the three iterations, while the counters describe the last one
// alone.
BENCHMARK(BM_Preprocess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Takes the filter by reference because it writes to it. The returned contours are dropped, so
// DoNotOptimize keeps the compiler from treating the work as unused.
double filterAll(OrvoLayerFilter& filter, const QList<LayerContours>& layers, bool defective)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < layers.size(); ++i) {
        // One filter object serves all layers, so the sum has to start from zero for each;
        // otherwise the area of earlier layers would still be in it.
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
    // An argument of 5 gives 0.05 mm, the width of one 50 micron pixel. Both members get the same
    // value, so the bottom layers are not treated as a separate case.
    filter.shrinkOut = filter.shrinkOutBottom = float(state.range(1)) / 100.0f;
    resetPeakMemory();
    double last = 0.0;
    for (auto _ : state)
        last = filterAll(filter, cut.layers, false);
    // Bucketing and cutting come from the single cut before the loop, the filter from the last
    // iteration. The transform is not part of this sum.
    const double core = cut.bucket + cut.cut + last;
    state.counters["filter_ms"] = last * 1e3;
    state.counters["contours_plus_filter_ms"] = core * 1e3;
    // Tested with count first, since operator[] on a missing key would insert a zero and the
    // division would use it.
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
    // Every contour the cutter returned is counted, without telling open ones from closed ones.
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
    // The lookup ignores the name it is given and returns a captured copy of the printer, so it
    // does not depend on a local variable while the worker's thread calls it.
    OrvoSliceWoker worker(&registry, [printer](const QString&) { return printer; });
    QThread thread;
    // The worker is declared before the thread and so is destroyed after it. The thread in turn
    // has to be stopped before it goes out of scope.
    worker.moveToThread(&thread);
    thread.start();
    std::atomic<bool> answered{false};
    std::atomic<bool> finished{false};
    // A plain variable shared between threads. It is written before the atomic flag is set and
    // read only after the flag is seen, and that order makes the read valid.
    std::chrono::steady_clock::time_point answeredAt;
    // A direct connection runs the handler in the thread that emits. This thread sleeps in a loop
    // and processes no events, so a queued call would not arrive, and the time is taken at the
    // signal instead of at the next poll.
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
    // Stays 0 when every run finished before its cancel, so it has to be read together with
    // finished_before_cancel.
    double worstMs = 0.0;
    int missed = 0;
    for (auto _ : state) {
        // Both flags are cleared before the run starts, or the wait below would end at once on the
        // previous iteration's answer.
        answered = false;
        finished = false;
        worker.sliceSceneOf(manager, profile);
        QThread::msleep(unsigned(state.range(0)));
        // Taken before the call, so time spent inside cancel itself counts as latency.
        const auto cancelledAt = std::chrono::steady_clock::now();
        worker.cancel();
        // There is no timeout: each run has to end in one of the two signals. The 200 us sleep
        // does not blur the result, because the handler took the time.
        while (!answered && !finished)
            QThread::usleep(200);
        if (!answered) {
            ++missed;  // the run was over before the cancel
            continue;
        }
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(answeredAt - cancelledAt).count());
    }
    // A QThread must not be destroyed while it runs, so its event loop is ended and the thread
    // waited for before the locals go away.
    thread.quit();
    thread.wait();
    state.counters["worst_cancel_ms"] = worstMs;
    state.counters["finished_before_cancel"] = missed;
    state.counters["peak_MiB"] = peakMemoryMiB();
}
// The reported time includes the sleep before the cancel; the latency itself is only in
// worst_cancel_ms.
BENCHMARK(BM_CancelLatency)->Arg(20)->Arg(150)->Arg(300)->Arg(450)->Arg(600)->Unit(benchmark::kMillisecond)->Iterations(2);


// User plus system time of all threads in this process, without child processes. Callers use the
// difference of two calls: 10 s of CPU over 4 s of wall time means 2.5 cores busy on average.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto secondsOf = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

// Has to agree with screenFilter in size and pixel pitch, because the phase benchmark filters with
// one and rasterises the result with the other.
OrvoPrinterProperty screenPrinter()
{
    OrvoPrinterProperty printer;
    printer.type = QStringLiteral("TOLK");
    printer.width = kScreenWidth;
    printer.height = kScreenHeight;
    printer.z = 180;
    printer.pixelSize = float(kPixelMicrons);
    return printer;
}

Profile exportProfile()
{
    Profile profile = benchExportProfile(kThickness);
    profile.offsetX = profile.offsetY = profile.offsetZ = 1.0f;
    return profile;
}

// Loaded mesh to written slice file, as the program runs it: the slicing
// worker on its thread, then the export with range(1) raster threads, the
// layers anti-aliased when range(2) is 1 (binary otherwise). Run
// after BM_Reference in the same process for the ratio, one input per
// process for a clean peak (the mesh stays resident, so it is included):
//   bench_slicing --benchmark_filter='Reference/1|WholePath/1/'
void BM_WholePath(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& input = inputOf(which);
    OrvoModelInstanceManager manager;
    manager.setRootGroup(QSharedPointer<OrvoGroup>::create());
    auto record = spOrvoInstanceRecord::create();
    record->instance = input.model;
    manager.addInstances({record});
    const OrvoPrinterProperty printer = screenPrinter();
    OrvoCurrentPrinterType registry;
    OrvoSliceWoker worker(&registry, [printer](const QString&) { return printer; });
    QThread thread;
    worker.moveToThread(&thread);
    thread.start();
    const bool antiAliased = state.range(2) != 0;
    Profile profile = exportProfile();
    profile.antiAliasingLevel = antiAliased ? 1 : 0;
    OrvoExportSlice exporter;
    exporter.setRasterThreadCount(int(state.range(1)));
    exporter.setPrinter(printer);
    exporter.setProfile(profile);
    // The binary file is the one the read benchmark opens.
    const QString path = QDir(outputDir()).filePath(
        QStringLiteral("%1%2.oslr").arg(QLatin1String(nameOf(which)), antiAliased ? QStringLiteral("-aa") : QString()));
    resetPeakMemory();
    double slice = 0.0;
    double wall = 0.0;
    double cpu = 0.0;
    double sections = 0.0;
    double writtenAt = 0.0;
    int layers = 0;
    bool ok = true;
    for (auto _ : state) {
        const double cpuStart = processCpuSeconds();
        // A new loop for each iteration also serves as the context of the connections below. They
        // end with it, so no handler outlives the local variables it captures.
        QEventLoop loop;
        SliceInfo info;
        // The loop belongs to this thread and the worker to another, so the signal is queued and
        // the result is copied into info here, without a lock. A run that ends before exec is not
        // missed: its event waits until the loop starts.
        QObject::connect(&worker, &OrvoSliceWoker::sliceWorkFinished, &loop, [&](const SliceInfo& result) {
            info = result;
            loop.quit();
        });
        QObject::connect(&worker, &OrvoSliceWoker::sliceWorkFailed, &loop, [&](int) {
            ok = false;
            loop.quit();
        });
        QObject::connect(&exporter, &OrvoExportSlice::exportSuccessful, &loop, &QEventLoop::quit);
        QObject::connect(&exporter, &OrvoExportSlice::exportFailed, &loop, [&] {
            ok = false;
            loop.quit();
        });
        const auto start = std::chrono::steady_clock::now();
        worker.sliceSceneOf(manager, profile);
        loop.exec();
        slice = seconds(start);
        exporter.setSliceInfo(info);
        const auto exportStart = std::chrono::steady_clock::now();
        // Measures from the start of the export to the moment the handler runs. If the signal
        // comes more than once, the last time stays.
        QObject::connect(&exporter, &OrvoExportSlice::savePreviewImage, &loop,
                         [&] { sections = seconds(exportStart); });
        QObject::connect(&exporter, &OrvoExportSlice::compressFinished, &loop,
                         [&] { writtenAt = seconds(exportStart); });
        exporter.startExport(path);
        // Waits only while no failure has been noted, since a loop entered after its last quit
        // signal would not return.
        if (ok)
            loop.exec();
        wall = seconds(start);
        // Covers slicing and export together, including the worker and raster threads, as wall
        // does.
        cpu = processCpuSeconds() - cpuStart;
        layers = int(info.layers.size());
    }
    thread.quit();
    thread.wait();
    if (!ok)
        state.SkipWithError("slicing or export failed");
    state.counters["wall_s"] = wall;
    state.counters["slice_s"] = slice;
    state.counters["export_s"] = wall - slice;
    state.counters["cpu_s"] = cpu;  // every thread of the process
    state.counters["sections_s"] = sections;
    state.counters["written_s"] = writtenAt;
    if (!antiAliased)
        exportSeconds[which] = wall - slice;
    state.counters["layers"] = layers;
    state.counters["file_MiB"] = mib(double(QFileInfo(path).size()));
    state.counters["peak_MiB"] = peakMemoryMiB();
    if (referenceSeconds.count(which))
        state.counters["wall_to_reference"] = wall / referenceSeconds[which];
    state.SetLabel(QStringLiteral("%1%2").arg(QLatin1String(nameOf(which)), antiAliased ? QStringLiteral(" anti-aliased") : QString()).toStdString());
}
// Arguments are input, raster threads and anti-aliasing. The order decides what read_to_export
// refers to: after a full run the last binary entries are 8 threads for the sphere and 1 thread
// for the smaller shape.
BENCHMARK(BM_WholePath)
    ->Args({0, 5, 0})
    ->Args({1, 5, 0})
    ->Args({0, 5, 1})
    ->Args({1, 5, 1})
    ->Args({0, 8, 0})
    ->Args({1, 8, 0})
    ->Args({1, 1, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Opening the file BM_WholePath wrote (run it first in the same process):
// header, sections and every layer decoded into its preview.
void BM_ReadSliceFile(benchmark::State& state)
{
    const int which = int(state.range(0));
    const QString path = QDir(outputDir()).filePath(QStringLiteral("%1.oslr").arg(QLatin1String(nameOf(which))));
    // Only tests that a file is there, so one left by an earlier process is read too. In that case
    // exportSeconds has no entry and read_to_export is left out.
    if (!QFile::exists(path)) {
        state.SkipWithError("run BM_WholePath first");
        return;
    }
    double read = 0.0;
    double cpu = 0.0;
    bool ok = false;
    int previews = 0;
    for (auto _ : state) {
        OrvoParseOcode reader;
        // Without a context object the handler runs directly in the emitting thread, and the
        // connection ends with the reader at the close of the iteration.
        QObject::connect(&reader, &OrvoParseOcode::taskFinished, [&] { ok = true; });
        const double cpuStart = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        reader.executeParse(path);
        // executeParse is timed as a blocking call: the previews are taken from the reader
        // straight after it returns.
        read = seconds(start);
        cpu = processCpuSeconds() - cpuStart;
        previews = int(reader.previews().size());
    }
    if (!ok)
        state.SkipWithError("the file did not read");
    state.counters["read_s"] = read;
    state.counters["cpu_s"] = cpu;  // the pool's decoding threads included
    state.counters["previews"] = previews;
    if (exportSeconds.count(which))
        state.counters["read_to_export"] = read / exportSeconds[which];
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_ReadSliceFile)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// How long cancelExport blocks, cancelled range(0) ms into rasterising the
// bunny-size shape's layers on five threads (the goal: under one layer).
void BM_ExportCancelLatency(benchmark::State& state)
{
    SliceInfo info;
    // These are the cutter's raw contours, not passed through the filter. Slicing happens once,
    // before the loop, so only export and cancel repeat.
    info.layers = cutOnce(bunnySized()).layers;
    info.layerCount = int(info.layers.size());
    OrvoExportSlice exporter;
    exporter.setPrinter(screenPrinter());
    exporter.setProfile(exportProfile());
    exporter.setSliceInfo(info);
    const QString path = QDir(outputDir()).filePath(QStringLiteral("cancelled.oslr"));
    double worstMs = 0.0;
    for (auto _ : state) {
        // The same exporter is started again after each cancel, so cancelExport has to leave it
        // ready for another run.
        exporter.startExport(path);
        QThread::msleep(unsigned(state.range(0)));
        // Times only the call itself, because here cancelling blocks the caller. BM_CancelLatency
        // has to wait for a signal instead.
        const auto start = std::chrono::steady_clock::now();
        exporter.cancelExport();
        worstMs = std::max(worstMs, seconds(start) * 1e3);
    }
    state.counters["worst_cancel_ms"] = worstMs;
}
BENCHMARK(BM_ExportCancelLatency)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);

// Where the whole path's work goes, each phase on one thread over every
// layer: contours, filter, raster (box), encode, write.
void BM_WholePathPhases(benchmark::State& state)
{
    const int which = int(state.range(0));
    const Input& input = inputOf(which);
    double contours = 0, filterTime = 0, raster = 0, encode = 0, write = 0;
    for (auto _ : state) {
        const Cut cut = cutOnce(input);
        // The transform is left out, so the shares below are of the listed phases and not of
        // everything cutOnce does.
        contours = cut.bucket + cut.cut;
        OrvoLayerFilter filter = screenFilter();
        QList<LayerContours> layers;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < cut.layers.size(); ++i) {
            filter.areaSum = 0.0;
            layers.append(filter.filter(cut.layers[i], false, i));
        }
        filterTime = seconds(start);
        const OrvoLayerRasterizer rasterizer(screenPrinter(), exportProfile());
        OrvoPngEncoder encoder;
        OrvoLayerImageStore store;
        // One box is handed to every rasterizeBox call, so each layer has to be encoded before the
        // next one is rasterised.
        OrvoLayerRaster box;
        // These two add up over the layers and need a fresh start in each iteration, while the
        // other phases are assigned whole.
        raster = encode = 0.0;
        for (int i = 0; i < layers.size(); ++i) {
            start = std::chrono::steady_clock::now();
            rasterizer.rasterizeBox(layers[i], box);
            raster += seconds(start);
            start = std::chrono::steady_clock::now();
            QByteArray png = encoder.encode(box);
            encode += seconds(start);
            // The store numbers layers from 1, so index 0 goes in as layer 1. Storing the image
            // falls outside both timers.
            store.addLayerImage(unsigned(i + 1), std::move(png));
        }
        OrvoSliceFileWriter writer({}, {});
        start = std::chrono::steady_clock::now();
        writer.writeFile(QDir(outputDir()).filePath(QStringLiteral("phases.oslr")), store);
        write = seconds(start);
    }
    // The sum of the five timed phases, so the shares add up to 1: 1 s of contours in a total of 4
    // s gives 0.25.
    const double total = contours + filterTime + raster + encode + write;
    const std::pair<const char*, double> phases[] = {
        {"contours", contours}, {"filter", filterTime}, {"raster", raster}, {"encode", encode}, {"write", write}};
    for (const auto& [name, time] : phases) {
        state.counters[std::string(name) + "_ms"] = time * 1e3;
        state.counters[std::string(name) + "_share"] = time / total;
    }
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_WholePathPhases)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// Real layer images: every 96th layer of the bunny-size shape, whole frames.
const std::vector<std::vector<std::uint8_t>>& tableLayers()
{
    static const std::vector<std::vector<std::uint8_t>> frames = [] {
        const Cut cut = cutOnce(bunnySized());
        OrvoLayerFilter filter = screenFilter();
        const OrvoLayerRasterizer rasterizer(screenPrinter(), exportProfile());
        std::vector<std::vector<std::uint8_t>> out;
        // Starts half a step in, so the first and last layers, where the cross-section is small,
        // are not picked. A height of 48 mm gives about 960 layers and so ten frames, 48 to 912,
        // each 3840 x 2400 bytes or about 9.2 MB.
        for (int i = 48; i < cut.layers.size(); i += 96) {
            filter.areaSum = 0.0;
            std::vector<std::uint8_t> pixels;
            rasterizer.rasterize(filter.filter(cut.layers[i], false, i), pixels);
            out.push_back(std::move(pixels));
        }
        return out;
    }();
    return frames;
}

// Write callback for libpng, which calls it repeatedly with pieces of the file. The array
// registered with png_set_write_fn collects them in order.
void appendToArray(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(size));
}

QByteArray encodeLibpng(const std::vector<std::uint8_t>& pixels, int filters, int strategy)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so a failure in any later call frees
    // both structures and returns an empty array.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToArray, nullptr);
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level, strategy and filter have to be set before the first row is compressed. The level
    // matches encodeSpng, so the two libraries differ only in their own work.
    png_set_compression_level(png, 6);
    png_set_compression_strategy(png, strategy);
    png_set_filter(png, 0, filters);
    png_write_info(png, info);
    // Rows are read straight from the frame at one byte per pixel, so it has to hold the full
    // width times height.
    for (int y = 0; y < kScreenHeight; ++y)
        png_write_row(png, pixels.data() + std::size_t(y) * kScreenWidth);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

QByteArray encodeSpng(const std::vector<std::uint8_t>& pixels, int filters, int strategy)
{
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    // Makes libspng collect the file in a buffer of its own, which is fetched after encoding.
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 6);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_STRATEGY, strategy);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, filters);
    spng_ihdr ihdr{};
    ihdr.width = kScreenWidth;
    ihdr.height = kScreenHeight;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_GRAYSCALE;
    spng_set_ihdr(ctx, &ihdr);
    QByteArray out;
    // 0 means success; on any error the result stays empty. The pixel data has to be exactly width
    // times height bytes, and the finalize flag also writes the end of the file.
    if (spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        std::size_t size = 0;
        int ret = 0;
        // Ownership of the buffer passes to the caller. The QByteArray takes a copy, after which
        // the buffer is released with free, as it came from malloc.
        void* buffer = spng_get_png_buffer(ctx, &size, &ret);
        out = QByteArray(static_cast<const char*>(buffer), qsizetype(size));
        std::free(buffer);
    }
    spng_ctx_free(ctx);
    return out;
}

// Encoder table at level 6. range(0): 0 libspng, 1 libpng, 2 ours (box
// rasters; range(2) then names our strategy). range(1): filters none, sub,
// up, adaptive. range(2): zlib strategy default, filtered, RLE.
void BM_EncoderTable(benchmark::State& state)
{
    const auto& frames = tableLayers();
    const int library = int(state.range(0));
    const int filter = int(state.range(1));
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_RLE};
    // Our own encoder also runs with range(2) = 3, which is past the end of this table. The
    // remainder turns it into 0, and the value is not used for that library.
    const int strategy = strategies[state.range(2) % 3];
    // Both filter tables follow the order of filterNames below, because range(1) indexes all
    // three.
    const int pngFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_ALL_FILTERS};
    const int spngFilters[] = {SPNG_FILTER_CHOICE_NONE, SPNG_FILTER_CHOICE_SUB, SPNG_FILTER_CHOICE_UP,
                               SPNG_FILTER_CHOICE_ALL};
    // Indexed directly by range(2), in the order of strategyNames, with a fourth entry that zlib's
    // list does not have.
    const OrvoPngEncoder::Strategy ours[] = {OrvoPngEncoder::Strategy::Default, OrvoPngEncoder::Strategy::Filtered,
                                             OrvoPngEncoder::Strategy::Rle, OrvoPngEncoder::Strategy::Runs};
    std::vector<OrvoLayerRaster> boxes;
    if (library == 2) {
        // The same images cut to their non-zero box, as the export holds them.
        for (const auto& frame : frames) {
            OrvoLayerRaster box;
            box.frameWidth = kScreenWidth;
            box.frameHeight = kScreenHeight;
            // The bounds start inverted, so the first lit pixel sets all four. x1 and y1 lie one
            // past the last pixel: lit columns 100 to 199 give x0 = 100, x1 = 200 and a width of
            // 100.
            int x0 = kScreenWidth, x1 = 0, y0 = kScreenHeight, y1 = 0;
            for (int y = 0; y < kScreenHeight; ++y)
                for (int x = 0; x < kScreenWidth; ++x)
                    if (frame[std::size_t(y) * kScreenWidth + x]) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
                    }
            // On a blank frame x1 is still 0, and the box keeps only its frame size.
            if (x1 > x0) {
                box.x = x0, box.y = y0, box.width = x1 - x0, box.height = y1 - y0;
                // Copies the rows one after another without padding, so a row in the box is
                // exactly box.width bytes long.
                for (int y = y0; y < y1; ++y)
                    box.pixels.insert(box.pixels.end(), frame.begin() + std::ptrdiff_t(y) * kScreenWidth + x0,
                                      frame.begin() + std::ptrdiff_t(y) * kScreenWidth + x1);
            }
            // Blank frames are added as well, which keeps one box per frame and makes ms_per_layer
            // comparable across the three encoders.
            boxes.push_back(std::move(box));
        }
    }
    double bytes = 0;
    double time = 0;
    for (auto _ : state) {
        bytes = 0;
        const auto start = std::chrono::steady_clock::now();
        if (library == 2) {
            // One encoder serves all layers of an iteration, and its construction is timed. The
            // library functions set up a new context for each frame.
            OrvoPngEncoder encoder(ours[state.range(2)]);
            for (const auto& box : boxes)
                bytes += double(encoder.encode(box).size());
        } else {
            // A failed encode returns an empty array and adds nothing, so it shows as a total that
            // is too small.
            for (const auto& frame : frames)
                bytes += double(library == 0 ? encodeSpng(frame, spngFilters[filter], strategy).size()
                                             : encodeLibpng(frame, pngFilters[filter], strategy).size());
        }
        time = seconds(start);
    }
    static const char* const filterNames[] = {"none", "sub", "up", "adaptive"};
    static const char* const strategyNames[] = {"default", "filtered", "rle", "runs"};
    static const char* const libraries[] = {"libspng", "libpng", "ours"};
    state.SetLabel(std::string(libraries[library]) + " " + (library == 2 ? "none" : filterNames[filter]) + " " +
                   strategyNames[state.range(2)]);
    state.counters["total_kB"] = bytes / 1024.0;
    state.counters["ms_per_layer"] = time * 1e3 / double(frames.size());
}
// The product gives 2 x 4 x 3 = 24 rows for the two libraries. Our encoder adds three, with the
// filter argument fixed at 0 because it has no filter choice here.
BENCHMARK(BM_EncoderTable)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}, {0, 1, 2}})
    ->Args({2, 0, 0})
    ->Args({2, 0, 2})
    ->Args({2, 0, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // Has to exist before any benchmark runs, since the event loops and the queued signals between
    // threads depend on it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Benchmarks run in the order they are registered above, so the reference times and the
    // written slice files are there when later ones look for them.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
