// Load times of large meshes through the whole loader (parse, weld, check,
// centre, normals, pick colours, topology), and of the parsers alone.
// Run one benchmark per process for a clean peak-memory figure, e.g.
//   bench_io --benchmark_filter=BinaryStl
#include "bench/common/BenchMemory.h"
#include "MeshFileHelpers.h"

#include "io/Orvo3MFImporter.h"
#include "io/OrvoAMFImporter.h"
#include "io/OrvoModelLoader.h"
#include "io/OrvoOBJImporter.h"
#include "io/OrvoSTLImporter.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace MeshFileHelpers;

// The directory is created on first use and removed with its contents when the static is destroyed
// at process exit, so the paths that fixture() caches stay valid for the whole run.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The sphere of about `facets` triangles, made once per process.
const IndexedMesh& sphere(int facets)
{
    // Keyed by the requested facet count. Inserting into a std::map leaves its other elements in
    // place, so a reference returned earlier stays valid when a second size is added.
    static std::map<int, IndexedMesh> made;
    auto found = made.find(facets);
    if (found == made.end())
        found = made.emplace(facets, sphereMesh(facets, 50.0f)).first;
    return found->second;
}

// Writes each fixture file once per process.
std::string fixture(const char* name, const std::function<QByteArray()>& bytes)
{
    // The key is the name alone: a second call with the same name returns the first file and never
    // runs its generator. Different content therefore needs a different name.
    static std::map<std::string, std::string> made;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    const std::string file = writeFile(workDir().path(), QLatin1String(name), bytes()).toStdString();
    made[name] = file;
    return file;
}

std::string binaryStl2M()
{
    return fixture("sphere2m.stl", [] { return binaryStl(sphere(2000000).facets()); });
}

std::string asciiStl1M()
{
    return fixture("sphere1m_ascii.stl", [] { return asciiStl(sphere(1000000).facets(), "sphere"); });
}

std::string obj1M()
{
    return fixture("sphere1m.obj", [] { return objText(sphere(1000000)); });
}

std::string threeMf(int facets)
{
    // The facet count is part of the name because fixture() caches by name: 70000 gives
    // sphere70000.3mf and 1000000 gives sphere1000000.3mf, so the two sizes don't share a file.
    const std::string name = "sphere" + std::to_string(facets) + ".3mf";
    return fixture(name.c_str(), [facets] { return threeMfPackage(threeMfModel(sphere(facets))); });
}

// Zipped, as AMF files mostly come.
std::string zippedAmf(int facets)
{
    const std::string name = "sphere" + std::to_string(facets) + ".amf";
    return fixture(name.c_str(),
                   [facets] { return zipArchive({{QStringLiteral("sphere.amf"), amfDocument(sphere(facets))}}); });
}

// Peak resident memory since the last reset, in MiB (Linux).
void resetPeakMemory()
{
    benchmemory::resetPeak();
}

double peakMemoryMiB()
{
    return benchmemory::peakMegabytes();
}

// The caller builds the file while evaluating the argument, before the timed loop starts.
// Constructing and destroying the loader does count, as both happen inside the loop.
void runLoader(benchmark::State& state, const std::string& file)
{
    const QStringList files{QString::fromStdString(file)};
    double peak = 0;
    for (auto _ : state) {
        resetPeakMemory();
        OrvoModelLoader loader;
        bool loaded = false;
        int vertices = 0;
        // Connected without a context object, the lambda runs directly in the thread that emits
        // the signal. It writes to locals of this iteration, and they are read as soon as
        // loadModels() returns.
        QObject::connect(&loader, &OrvoModelLoader::loadModelFinished,
                         [&](const OrvoModelLoader::ModelInfo& info, bool) {
                             // An empty item list or an unloaded first item leaves the flag false,
                             // which marks the run as an error below.
                             loaded = !info._items.isEmpty() && info._items.first()._loaded;
                             if (loaded) {
                                 // A first child of another type makes the cast null and gives a
                                 // vertex count of 0 instead of a crash.
                                 auto* mesh = dynamic_cast<OrvoModelData*>(info._items.first()._instance->getChild(0).data());
                                 vertices = mesh ? int(mesh->vertexArray()->size()) : 0;
                             }
                         });
        loader.loadModels(files, false);
        if (!loaded)
            state.SkipWithError("load failed");
        state.counters["vertices"] = vertices;
        // The peak is reset at the start of each iteration, so this keeps the highest of the
        // separate peaks.
        peak = std::max(peak, peakMemoryMiB());
    }
    state.counters["peak_MiB"] = peak;
}

// Triangles per second, for comparing formats per triangle.
void countTriangles(benchmark::State& state, int facets)
{
    // The library multiplies this value by the iteration count and divides by the measured time:
    // 1,000,000 facets over 3 iterations taking 1.5 s in total give 2,000,000 triangles per
    // second. The count is the one requested from sphereMesh().
    state.counters["triangles_per_s"] =
        benchmark::Counter(double(facets), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LoadBinaryStl2M(benchmark::State& state)
{
    runLoader(state, binaryStl2M());
}
BENCHMARK(BM_LoadBinaryStl2M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadAsciiStl1M(benchmark::State& state)
{
    runLoader(state, asciiStl1M());
}
BENCHMARK(BM_LoadAsciiStl1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadObj1M(benchmark::State& state)
{
    runLoader(state, obj1M());
}
BENCHMARK(BM_LoadObj1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Load3mf1M(benchmark::State& state)
{
    runLoader(state, threeMf(1000000));
    countTriangles(state, 1000000);
}
BENCHMARK(BM_Load3mf1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadAmf1M(benchmark::State& state)
{
    runLoader(state, zippedAmf(1000000));
    countTriangles(state, 1000000);
}
BENCHMARK(BM_LoadAmf1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The size at which zipped AMF was seen to load about 6 times slower than 3MF.
void BM_Load3mf70k(benchmark::State& state)
{
    runLoader(state, threeMf(70000));
    countTriangles(state, 70000);
}
// Ten iterations instead of three, since a load of 70,000 facets is short and a single one weighs
// more on the mean.
BENCHMARK(BM_Load3mf70k)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadAmf70k(benchmark::State& state)
{
    runLoader(state, zippedAmf(70000));
    countTriangles(state, 70000);
}
BENCHMARK(BM_LoadAmf70k)->Unit(benchmark::kMillisecond)->Iterations(10);

// The parsers alone, to see what the preparation adds.
template <typename Importer>
void runParse(benchmark::State& state, const std::string& file)
{
    // One importer serves all iterations, while the soup is new in each, so growing and freeing
    // its arrays is part of the time.
    Importer importer;
    for (auto _ : state) {
        OrvoTriangleSoup soup;
        importer.readSoup(QString::fromStdString(file), soup);
        benchmark::DoNotOptimize(soup.vertices.data());
    }
}

void BM_ParseBinaryStl2M(benchmark::State& state)
{
    runParse<OrvoSTLImporter>(state, binaryStl2M());
}
BENCHMARK(BM_ParseBinaryStl2M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseAsciiStl1M(benchmark::State& state)
{
    runParse<OrvoSTLImporter>(state, asciiStl1M());
}
BENCHMARK(BM_ParseAsciiStl1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseObj1M(benchmark::State& state)
{
    runParse<OrvoOBJImporter>(state, obj1M());
}
BENCHMARK(BM_ParseObj1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Parse3mf1M(benchmark::State& state)
{
    runParse<Orvo3MFImporter>(state, threeMf(1000000));
    countTriangles(state, 1000000);
}
BENCHMARK(BM_Parse3mf1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseAmf1M(benchmark::State& state)
{
    runParse<OrvoAMFImporter>(state, zippedAmf(1000000));
    countTriangles(state, 1000000);
}
BENCHMARK(BM_ParseAmf1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same document through the XML reader alone, held in memory: the route
// every AMF list took before the scanner read the plain ones.
void BM_ParseAmf1MByReader(benchmark::State& state)
{
    // Built once, outside the timing. QBuffer works on this array through the pointer without
    // copying it, so it must outlive the loop; a new buffer per iteration starts reading at
    // position 0 again.
    QByteArray document = amfDocument(sphere(1000000));
    for (auto _ : state) {
        QBuffer buffer(&document);
        buffer.open(QIODevice::ReadOnly);
        OrvoAMFImporter importer;
        OrvoTriangleSoup soup;
        importer.readAmf(buffer, soup);
        benchmark::DoNotOptimize(soup.vertices.data());
    }
    countTriangles(state, 1000000);
}
BENCHMARK(BM_ParseAmf1MByReader)->Unit(benchmark::kMillisecond)->Iterations(3);

// Time from cancel() to taskCanceled, with the cancel raised at several points
// of a load (parse, weld, check, topology, ...).
void runCancelLatency(benchmark::State& state, const std::string& file)
{
    const QStringList files{QString::fromStdString(file)};
    const int delayMs = int(state.range(0));
    double worstMs = 0;
    for (auto _ : state) {
        OrvoModelLoader loader;
        // Both stamps start at the clock's epoch. If taskCanceled is never emitted, answeredAt
        // stays there, the comparison below fails and the iteration adds nothing to the worst
        // case.
        std::chrono::steady_clock::time_point canceledAt;
        std::chrono::steady_clock::time_point answeredAt;
        QObject::connect(&loader, &OrvoModelLoader::taskCanceled, [&] {
            answeredAt = std::chrono::steady_clock::now();
        });
        // loadModels() occupies its thread until the load ends, so it runs on a worker while this
        // thread waits and cancels.
        std::thread worker([&] { loader.loadModels(files, false); });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // Stamped before cancel(), so the time spent in that call counts towards the latency.
        canceledAt = std::chrono::steady_clock::now();
        loader.cancel();
        // The join must come before answeredAt is read: the worker may write it, and joining makes
        // that write visible here without a lock.
        worker.join();
        if (answeredAt > canceledAt)
            worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(answeredAt - canceledAt).count());
    }
    // Read this counter, not the benchmark's own time, which also contains the sleep before the
    // cancel. Answers after 12 ms and 30 ms report 30.
    state.counters["worst_cancel_ms"] = worstMs;
}

void BM_CancelLatency2M(benchmark::State& state)
{
    runCancelLatency(state, binaryStl2M());
}
// Each argument is a delay in milliseconds, read through state.range(0). Steps of 200 ms spread
// the cancel over the load.
BENCHMARK(BM_CancelLatency2M)->Arg(50)->Arg(250)->Arg(450)->Arg(650)->Arg(850)->Arg(1050)->Arg(1250)
    ->Unit(benchmark::kMillisecond)->Iterations(2);

// The 3MF stages: inflating, scanning the lists, the reader, then preparation.
void BM_CancelLatency3mf1M(benchmark::State& state)
{
    runCancelLatency(state, threeMf(1000000));
}
BENCHMARK(BM_CancelLatency3mf1M)->Arg(20)->Arg(80)->Arg(150)->Arg(250)->Arg(350)->Arg(450)
    ->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // The application object must exist before the benchmarks use Qt, and it lives until main()
    // returns.
    QCoreApplication app(argc, argv);
    // Warnings would swamp the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Compared by equality because QtInfoMsg has a higher value than QtFatalMsg, so a
        // "critical or above" test would let info messages through.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
