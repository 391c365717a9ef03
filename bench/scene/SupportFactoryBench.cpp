// Support chains through the factory against a bare loop that builds the same
// amount of geometry (a 32-triangle cone and a 28-triangle prism with normals)
// per chain, in one run so that the two figures compare.
#include "bench/common/BenchMemory.h"

#include "scene/OrvoGeneralSupportFactory1.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoSupportBuilder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The chains fill a 100 x 100 grid; both building benchmarks also divide their heap growth by this
// count.
constexpr int kChains = 10000;

// One support from the model down to the plate: the head runs from contact to headEnd, the body on
// to footTop, and the foot from there to z = 0.
struct Chain
{
    QVector3D contact;
    QVector3D headEnd;
    QVector3D footTop;
    float touchRadius;
    float headRadius;
    float bodyRadius;
};

std::vector<Chain> chains()
{
    std::vector<Chain> out;
    out.reserve(kChains);
    for (int i = 0; i < kChains; ++i) {
        const float x = float(i % 100) * 2.2f, y = float(i / 100) * 2.2f;
        const float z = 8.0f + float(i % 7);
        // headEnd and footTop share this shift of at most 0.3, so the head leans and the body
        // stays vertical. The lowest head end is at 8 - 2.4 = 5.6, well above the foot.
        const float tilt = 0.3f * std::sin(float(i));
        const float length = 1.5f + 0.1f * float(i % 10);
        out.push_back(Chain{QVector3D(x, y, z), QVector3D(x + tilt, y - tilt, z - length), QVector3D(x + tilt, y - tilt, 0.001f),
                            0.3f + 0.02f * float(i % 5), 0.2f + 0.01f * float(i % 4), 0.8f + 0.05f * float(i % 3)});
    }
    return out;
}

void BM_FactoryChains(benchmark::State& state)
{
    const std::vector<Chain> input = chains();
    // Done ahead of the loop, so that the load counts neither in the first pass's time nor in its
    // heap growth.
    OrvoSupportBuilder::resourcesLoaded();  // shared meshes are loaded once per process
    OrvoGeneralSupportFactory1 factory;
    double bytesPerChain = 0.0;
    for (auto _ : state) {
        const double before = benchmemory::heapBytes();
        auto group = spOrvoGroup::create();
        auto list = spSupportInstanceList::create();
        // Five parts per chain make 50000 entries; reserving them keeps regrowth of the list out
        // of the loop.
        list->reserve(5 * kChains);
        for (const Chain& c : input) {
            // All five parts of a chain exist before the first is added; the braced list keeps
            // them alive until the inner loop ends.
            for (const spOrvoSupportInstance& part :
                 {factory.createTouchPoint(c.contact, c.touchRadius),
                  factory.createHead(c.contact, c.headEnd, c.headRadius, c.bodyRadius),
                  factory.createJoint(c.headEnd, c.bodyRadius), factory.createBody(2, c.headEnd, c.footTop, c.bodyRadius),
                  factory.createFoot(2, c.footTop, QVector3D(c.footTop.x(), c.footTop.y(), 0), c.bodyRadius)}) {
                // The index is the list's size before the append, so the first chain gets 0 to 4
                // and the second 5 to 9. Appending first would shift every index by one.
                part->setIndex(int(list->size()));
                group->addChild(part);
                list->append(part);
            }
        }
        // Read while the group and the list still hold the parts. Each pass overwrites the value,
        // so the counter shows the last one.
        bytesPerChain = (benchmemory::heapBytes() - before) / kChains;
        benchmark::DoNotOptimize(list->size());
        // Tearing the scene down is timed by the next benchmark.
        state.PauseTiming();
        list.reset();
        group.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_chain"] = bytesPerChain;
    state.counters["chains"] = kChains;
}

// Freeing the chains again: every part leaves its shared mesh's parent list.
void BM_FactoryChainsTeardown(benchmark::State& state)
{
    const std::vector<Chain> input = chains();
    OrvoGeneralSupportFactory1 factory;
    for (auto _ : state) {
        state.PauseTiming();
        auto group = spOrvoGroup::create();
        for (const Chain& c : input) {
            group->addChild(factory.createTouchPoint(c.contact, c.touchRadius));
            group->addChild(factory.createHead(c.contact, c.headEnd, c.headRadius, c.bodyRadius));
            group->addChild(factory.createJoint(c.headEnd, c.bodyRadius));
            group->addChild(factory.createBody(2, c.headEnd, c.footTop, c.bodyRadius));
            group->addChild(factory.createFoot(2, c.footTop, QVector3D(c.footTop.x(), c.footTop.y(), 0), c.bodyRadius));
        }
        state.ResumeTiming();
        // No list is kept here, so this drops the last reference the function holds to each part,
        // and it is the only timed step.
        group.reset();
    }
}

// The geometry every chain needs, built without scene nodes.
void BM_BareLoop(benchmark::State& state)
{
    const std::vector<Chain> input = chains();
    double bytesPerChain = 0.0;
    for (auto _ : state) {
        const double before = benchmemory::heapBytes();
        std::vector<std::vector<QVector3D>> meshes;
        meshes.reserve(2 * kChains);
        for (const Chain& c : input) {
            const float h = (c.contact - c.headEnd).length();
            std::vector<QVector3D> cone;  // 8 sides, two fans: 32 triangles with normals
            // Each corner stores a position and a normal: 192 vectors for the cone and 168 for the
            // prism, at 12 bytes each 4320 bytes per chain before any allocator overhead.
            cone.reserve(32 * 3 * 2);
            std::vector<QVector3D> prism;  // octagonal prism: 28 triangles with normals
            prism.reserve(28 * 3 * 2);
            // Appends one flat-shaded triangle. The order of a, b and d decides which way the
            // shared normal points.
            const auto tri = [](std::vector<QVector3D>& m, const QVector3D& a, const QVector3D& b, const QVector3D& d) {
                const QVector3D n = QVector3D::normal(a, b, d);
                m.insert(m.end(), {a, n, b, n, d, n});
            };
            for (int i = 0; i < 8; ++i) {
                const float a0 = float(i) * float(M_PI) / 4, a1 = float(i + 1) * float(M_PI) / 4;
                const QVector3D t0(c.headRadius * std::cos(a0), c.headRadius * std::sin(a0), h / 2);
                const QVector3D t1(c.headRadius * std::cos(a1), c.headRadius * std::sin(a1), h / 2);
                const QVector3D b0(c.bodyRadius * std::cos(a0), c.bodyRadius * std::sin(a0), -h / 2);
                const QVector3D b1(c.bodyRadius * std::cos(a1), c.bodyRadius * std::sin(a1), -h / 2);
                tri(cone, QVector3D(0, 0, h / 2), t0, t1);
                // b1 comes before b0 so that the normal points down; the upper fan keeps the
                // rising order and points up.
                tri(cone, QVector3D(0, 0, -h / 2), b1, b0);
                tri(cone, b0, b1, t0);
                tri(cone, b1, t1, t0);
                tri(prism, b0, b1, t0);
                tri(prism, b1, t1, t0);
                // Two cap triangles on six of the eight sides bring the prism to 8 * 2 + 6 * 2 =
                // 28, the count of an octagonal prism capped without centre points.
                if (i < 6) {
                    tri(prism, QVector3D(0, 0, h / 2), t0, t1);
                    tri(prism, QVector3D(0, 0, -h / 2), b1, b0);
                }
            }
            meshes.push_back(std::move(cone));
            meshes.push_back(std::move(prism));
        }
        bytesPerChain = (benchmemory::heapBytes() - before) / kChains;
        benchmark::DoNotOptimize(meshes.data());
    }
    state.counters["bytes_per_chain"] = bytesPerChain;
    state.counters["chains"] = kChains;
}

// One pass covers 10000 chains, so 25 ms means 2.5 microseconds per chain.
BENCHMARK(BM_FactoryChains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactoryChainsTeardown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
