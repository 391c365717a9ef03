// Automatic arrangement on the 192 x 120 mm tray at 2 mm spacing: N = 10, 30
// and 60 copies of the bunny-sized organic shape and of the 30 x 20 x 10 mm
// part, footprints included, with the count placed on the tray beside that of
// a shelf packing of the footprints' boxes, the overlaps by the oracle and the
// peak memory; the reference program's arrangement of the same STL less its
// plain load, in the same run. Then orientation of a 2M-triangle model, the
// time from a cancel to the end of the run, and the footprint of a 1M-vertex
// mesh beside a bare sort of the same points. One benchmark per process gives
// a clean peak:
//   bench_arrange --benchmark_filter='Arrange/0/60'
#include "BenchMemory.h"
#include "MeshFileHelpers.h"
#include "instances/ArrangeTestHelpers.h"

#include "instances/OrvoBedArrangement.h"
#include "instances/OrvoInstanceRedirection.h"
#include "instances/OrvoModelLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator64>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using MeshFileHelpers::IndexedMesh;

const QSizeF kTray(192.0, 120.0);
constexpr double kSpacing = 2.0;

const IndexedMesh& meshOf(int which)
{
    static const IndexedMesh organic = MeshFileHelpers::organicMesh(70000);
    static const IndexedMesh part = MeshFileHelpers::cubeMesh(QVector3D(0, 0, 0), QVector3D(30, 20, 10));
    return which == 0 ? organic : part;
}

const char* nameOf(int which)
{
    return which == 0 ? "organic 62 x 62 x 48 mm" : "part 30 x 20 x 10 mm";
}

QString stlOf(int which)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("kestova-bench-arrange"));
    QDir().mkpath(dir);
    return MeshFileHelpers::writeFile(dir, which == 0 ? QStringLiteral("organic.stl") : QStringLiteral("part.stl"),
                                      MeshFileHelpers::binaryStl(meshOf(which).facets()));
}

double secondsOf(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) * 1e-9;
}

void BM_Arrange(benchmark::State& state)
{
    const int which = int(state.range(0));
    const int copies = int(state.range(1));
    const ArrangeSnapshotList entries = ArrangeTest::copiesOf(meshOf(which), copies);
    benchmemory::resetPeak();
    const double startMiB = benchmemory::residentMegabytes();
    OrvoBedArrangement::ResultMap result;
    for (auto _ : state) {
        result.clear();
        OrvoBedArrangement::arrangeInstancesOnBed(entries, kTray, result, kSpacing, {}, {});
        benchmark::DoNotOptimize(result.size());
    }
    const ArrangeTest::OracleReport report = ArrangeTest::checkPlacement(entries, result, kTray);
    state.counters["placed"] = report.placed;
    state.counters["shelf"] = ArrangeTest::shelfPackCount(ArrangeTest::footprintSizes(entries), kTray, kSpacing);
    state.counters["overlaps"] = report.placed > 1 && report.smallestGap < kSpacing - 0.001 ? 1 : 0;
    state.counters["gap_mm"] = report.placed > 1 ? report.smallestGap : 0.0;
    state.counters["outside"] = report.outsideBed;
    state.counters["peak_MiB"] = benchmemory::peakMegabytes() - startMiB;
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_Arrange)
    ->ArgsProduct({{0, 1}, {10, 30, 60}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The reference program's arrangement of N copies less its plain load of the same file.
void BM_Reference(benchmark::State& state)
{
    const int which = int(state.range(0));
    const QString stl = stlOf(which);
    const QString script = QStringLiteral(KESTOVA_SOURCE_DIR "/../shared/bench/reference-mesh-ops.sh");
    double arrange = 0;
    double info = 0;
    for (auto _ : state) {
        for (bool arranging : {true, false}) {
            QElapsedTimer clock;
            clock.start();
            QProcess process;
            process.setProcessChannelMode(QProcess::MergedChannels);
            QStringList args{script, arranging ? QStringLiteral("arrange") : QStringLiteral("info"), stl};
            if (arranging)
                args << QString::number(state.range(1));
            process.start(QStringLiteral("bash"), args);
            process.waitForFinished(-1);
            (arranging ? arrange : info) = secondsOf(clock);
            std::fprintf(stderr, "reference %s: exit %d, %.2f s\n%s\n", arranging ? "arrange" : "info",
                         process.exitCode(), secondsOf(clock), process.readAll().constData());
        }
        state.SetIterationTime(std::max(0.0, arrange - info));
    }
    state.counters["arrange_s"] = arrange;
    state.counters["info_s"] = info;
    state.SetLabel(nameOf(which));
}
BENCHMARK(BM_Reference)
    ->ArgsProduct({{0, 1}, {10, 30, 60}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The organic shape, or a UV sphere, whose rings of nearly equal normals
// are the hard case of the grouping.
const ArrangeSnapshot& twoMillionTriangles(int which = 0)
{
    static const ArrangeSnapshot organic =
        ArrangeTest::snapshotOf(MeshFileHelpers::organicMesh(2000000), ArrangeTest::copyKey(0));
    static const ArrangeSnapshot sphere =
        ArrangeTest::snapshotOf(MeshFileHelpers::sphereMesh(2000000), ArrangeTest::copyKey(0));
    return which == 0 ? organic : sphere;
}

// Orientation of a 2M-triangle model, on this one thread.
void BM_Orient2MTriangles(benchmark::State& state)
{
    const ArrangeSnapshot& source = twoMillionTriangles(int(state.range(0)));
    OrvoInstanceRedirection redirection;
    for (auto _ : state) {
        ArrangeSnapshot entry = source;
        benchmark::DoNotOptimize(redirection.autoOrient(entry, nullptr, 0, 1));
    }
    state.counters["triangles"] = double(source.normals->size() / 3);
    state.SetLabel(state.range(0) == 0 ? "organic" : "UV sphere");
}
BENCHMARK(BM_Orient2MTriangles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// From a cancel, 150 ms into the run, to the end of the run: packing 60 items
// (mode 0) and orienting a 2M-triangle model (mode 1).
void BM_CancelToEnd(benchmark::State& state)
{
    const bool orienting = state.range(0) == 1;
    ArrangeSnapshotList entries = orienting ? ArrangeSnapshotList{twoMillionTriangles()}
                                            : ArrangeTest::copiesOf(meshOf(0), 60);
    double latency = 0;
    for (auto _ : state) {
        OrvoModelLayout job;
        job.prepareRun(entries, kTray);
        std::thread worker([&] { job.startAutoArrange(orienting ? OrvoModelLayout::kOrientMode : 0); });
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        QElapsedTimer clock;
        clock.start();
        if (orienting)
            job.cancelRedirection();
        else
            job.cancelAutoArrange();
        worker.join();
        latency = secondsOf(clock);
        state.SetIterationTime(latency);
    }
    state.SetLabel(orienting ? "orienting a 2M-triangle model" : "packing 60 organic shapes");
}
BENCHMARK(BM_CancelToEnd)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The footprint of a 1M-vertex mesh, beside a bare sort of its projected points.
void BM_Footprint1MVertices(benchmark::State& state)
{
    const bool sortOnly = state.range(0) == 1;
    static const ArrangeSnapshot entry = [] {
        ArrangeSnapshot s = ArrangeTest::snapshotOf(MeshFileHelpers::sphereMesh(2000000), ArrangeTest::copyKey(0));
        s.rotation = QQuaternion::fromEulerAngles(20, 30, 40);
        return s;
    }();
    std::vector<std::pair<double, double>> projected;
    for (const QVector3D& v : *entry.vertices) {
        const QVector3D p = entry.linearPart().map(v);
        projected.emplace_back(p.x(), p.y());
    }
    for (auto _ : state) {
        if (sortOnly) {
            state.PauseTiming();
            std::vector<std::pair<double, double>> points = projected;
            state.ResumeTiming();
            std::sort(points.begin(), points.end());
            benchmark::DoNotOptimize(points.data());
        } else {
            benchmark::DoNotOptimize(OrvoBedArrangement::instanceFootprint(entry).size());
        }
    }
    state.counters["vertices"] = double(entry.vertices->size());
    state.SetLabel(sortOnly ? "bare sort" : "footprint");
}
BENCHMARK(BM_Footprint1MVertices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
