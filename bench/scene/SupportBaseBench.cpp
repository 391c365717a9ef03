// Bases under a 200 x 120 mm footprint of jittered feet, at two densities.
// Run one benchmark per process for a clean peak-memory figure, e.g.
//   bench_support_base --benchmark_filter='BM_Base/2/5000'
#include "bench/common/BenchMemory.h"

#include "scene/OrvoSupportBaseBuilder.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

QList<QVector3D> feet(int count)
{
    // A jittered grid filling the footprint with about `count` feet.
    const float width = 200.0f, depth = 120.0f;
    const float spacing = std::sqrt(width * depth / float(count));
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-0.2f * spacing, 0.2f * spacing);
    QList<QVector3D> out;
    for (float y = 0; y < depth && out.size() < count; y += spacing)
        for (float x = 0; x < width && out.size() < count; x += spacing)
            out.append(QVector3D(x + jitter(random), y + jitter(random), 0));
    return out;
}

void BM_Base(benchmark::State& state)
{
    const int type = int(state.range(0));
    const QList<QVector3D> points = feet(int(state.range(1)));
    benchmemory::resetPeak();
    const double baseline = benchmemory::peakMegabytes();
    int triangles = 0;
    for (auto _ : state) {
        OrvoSupportBaseBuilder builder;
        builder.setPoints(points);
        builder.setBaseType(type);
        builder.setHeight(1.001f);
        builder.setRadius(1.0f);
        auto mesh = QSharedPointer<OrvoSupportData>::create();
        builder.setSupportData(mesh);
        builder.build(1);
        triangles = mesh->triangleCount();
    }
    state.counters["feet"] = double(points.size());
    state.counters["triangles"] = triangles;
    state.counters["peak_MiB"] = benchmemory::peakMegabytes();
    state.counters["peak_growth_MiB"] = benchmemory::peakMegabytes() - baseline;
}

BENCHMARK(BM_Base)
    ->ArgNames({"type", "feet"})
    ->ArgsProduct({{2, 3, 4}, {1250, 5000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
