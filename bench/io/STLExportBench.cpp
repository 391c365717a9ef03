// The binary STL export of a 2M-triangle model, to the committed file
// (fsync included), against dd writing the same byte count with fsync into
// the same folder in the same run; the resident growth during the export;
// and how soon a cancel ends a run.
//   bench_stl_export
#include "bench/common/BenchMemory.h"
#include "MeshFileHelpers.h"

#include "io/OrvoSTLExport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kExportRuns = 5;

const OrvoSTLExport::Model& sphereModel()
{
    static const OrvoSTLExport::Model model = [] {
        const MeshFileHelpers::IndexedMesh mesh = MeshFileHelpers::sphereMesh(2000000, 50.0f);
        OrvoSTLExport::Model m;
        m.mesh.vertices = QSharedPointer<const OrvoSTLExport::VertexList>::create(mesh.vertices);
        m.mesh.sharedIndices = QSharedPointer<const OrvoSTLExport::IndexList>::create(mesh.indices);
        m.mesh.indices = m.mesh.sharedIndices.data();
        m.mesh.localToWorld.translate(10, 20, 50);
        return m;
    }();
    return model;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ddSeconds(const QString& path, qint64 bytes)
{
    const qint64 blocks = (bytes + OrvoSTLExport::kBlockBytes - 1) / OrvoSTLExport::kBlockBytes;
    QProcess dd;
    QElapsedTimer clock;
    clock.start();
    dd.start(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + path,
                                    QStringLiteral("bs=1M"), QStringLiteral("count=%1").arg(blocks),
                                    QStringLiteral("conv=fsync"), QStringLiteral("status=none")});
    dd.waitForFinished(-1);
    return clock.nsecsElapsed() / 1e9;
}

void BM_ExportStl2MAgainstDd(benchmark::State& state)
{
    QTemporaryDir dir;
    const OrvoSTLExport::Model& model = sphereModel();
    const qint64 bytes = OrvoSTLExport::kHeaderBytes + OrvoSTLExport::kFacetBytes * qint64(OrvoSTLExport::facetCount({model}));
    const QString target = dir.filePath(QStringLiteral("sphere.stl"));
    std::vector<double> exportTimes;
    std::vector<double> ddTimes;
    double growth = 0.0;
    for (auto _ : state) {
        for (int run = 0; run < kExportRuns; ++run) {
            OrvoSTLExport exporter;
            const double before = benchmemory::residentMegabytes();
            benchmemory::resetPeak();
            QElapsedTimer clock;
            clock.start();
            exporter.prepare({model}, target);
            exporter.start();
            exporter.wait();
            exportTimes.push_back(clock.nsecsElapsed() / 1e9);
            growth = std::max(growth, benchmemory::peakMegabytes() - before);
            ddTimes.push_back(ddSeconds(dir.filePath(QStringLiteral("dd.bin")), bytes));
        }
        state.SetIterationTime(median(exportTimes));
    }
    const double exportMedian = median(exportTimes);
    const double ddMedian = median(ddTimes);
    state.counters["export_s"] = exportMedian;
    state.counters["dd_s"] = ddMedian;
    state.counters["speed_vs_dd"] = ddMedian / exportMedian;
    state.counters["MiB_per_s"] = bytes / 1048576.0 / exportMedian;
    state.counters["rss_growth_MiB"] = growth;
}
BENCHMARK(BM_ExportStl2MAgainstDd)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Cancels at several moments of the run; the worst time to writeFileCanceled.
void BM_ExportCancelLatency(benchmark::State& state)
{
    QTemporaryDir dir;
    const OrvoSTLExport::Model& model = sphereModel();
    double worstMs = 0.0;
    for (auto _ : state) {
        OrvoSTLExport exporter;
        std::chrono::steady_clock::time_point answeredAt;
        QObject::connect(&exporter, &OrvoSTLExport::writeFileCanceled, &exporter,
                         [&answeredAt] { answeredAt = std::chrono::steady_clock::now(); }, Qt::DirectConnection);
        exporter.prepare({model}, dir.filePath(QStringLiteral("cancelled.stl")));
        exporter.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        const auto canceledAt = std::chrono::steady_clock::now();
        exporter.cancel();
        exporter.wait();
        if (answeredAt > canceledAt)
            worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(answeredAt - canceledAt).count());
    }
    state.counters["worst_cancel_ms"] = worstMs;
}
BENCHMARK(BM_ExportCancelLatency)->Arg(20)->Arg(100)->Arg(250)->Arg(500)->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
