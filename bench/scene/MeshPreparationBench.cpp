// The functors reserve their outputs themselves (prepareRun), as they do for
// the loader, so nothing is reserved here.
//
// Preparation of a scan-sized mesh: a 2,000,000-triangle soup (6,000,000
// corners, the size of a 100 MB binary STL) through every step of the loader,
// each timed on its own, plus the whole chain with its peak memory.
#include "bench/common/BenchMemory.h"
#include "scene/OrvoGenFaceArrayFunctor.h"
#include "scene/OrvoGenNormalFunctor.h"
#include "scene/OrvoGeneratePickColorFunctor.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoTopologyFunctor.h"
#include "scene/OrvoTriangleCheckFunctor.h"
#include "scene/OrvoUnifyVertFunctor.h"
#include "scene/TriangleFunctor.h"
#include "scene/TriangleIndexFunctor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <random>
#include <string>

namespace {

// Exactly 4 * 707 * 707 = 1,999,396 triangles for top and bottom plus 8 * 707 = 5,656 for the
// walls, 2,005,052 in all, or 6,015,156 corners. The grid has 708 points a side, so the slab has 2
// * 708 * 708 = 1,002,528 distinct points.
constexpr int kCells = 707;  // per side: 4 * 707^2 + walls ~= 2,000,000 triangles

// A closed, wavy slab like a scanned part: a wavy top, a flat bottom and four
// walls; triangles in grid (file) order or shuffled.
QList<QVector3D> makeSoup(bool shuffled)
{
    // Neighbouring quads and walls all take their corners from this one formula, so a shared point
    // comes out bit for bit the same each time and can be welded. i and j run from 0 to kCells
    // inclusive; the top stays between z = 9 and 11, clear of the bottom at 0.
    auto at = [](int i, int j, bool top) {
        const float x = 100.0f * float(i) / float(kCells);
        const float y = 100.0f * float(j) / float(kCells);
        const float z = top ? 10.0f + std::sin(x * 0.3f) * std::cos(y * 0.2f) : 0.0f;
        return QVector3D(x, y, z);
    };
    std::vector<std::array<QVector3D, 3>> triangles;
    triangles.reserve(size_t(4) * kCells * kCells + size_t(8) * kCells);
    // Splits the quad along p0-p2. `reversed` swaps the last two corners of both triangles, which
    // turns the winding round; the calls below choose it so that every face points out of the
    // slab.
    auto quad = [&](const QVector3D& p0, const QVector3D& p1, const QVector3D& p2, const QVector3D& p3,
                    bool reversed) {
        if (reversed) {
            triangles.push_back({p0, p2, p1});
            triangles.push_back({p0, p3, p2});
        } else {
            triangles.push_back({p0, p1, p2});
            triangles.push_back({p0, p2, p3});
        }
    };
    // top = 0 is the flat bottom, passed as reversed so that it faces down; top = 1 keeps the
    // given order and faces up.
    for (int top = 0; top < 2; ++top)
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j)
                quad(at(i, j, top), at(i + 1, j, top), at(i + 1, j + 1, top), at(i, j + 1, top), !top);
    for (int k = 0; k < kCells; ++k) {
        quad(at(k, 0, false), at(k + 1, 0, false), at(k + 1, 0, true), at(k, 0, true), false);
        quad(at(k, kCells, false), at(k + 1, kCells, false), at(k + 1, kCells, true), at(k, kCells, true), true);
        quad(at(0, k, false), at(0, k + 1, false), at(0, k + 1, true), at(0, k, true), true);
        quad(at(kCells, k, false), at(kCells, k + 1, false), at(kCells, k + 1, true), at(kCells, k, true), false);
    }
    // Moves whole triangles and leaves the corners inside each alone, so the surface and its
    // winding match the ordered soup. The fixed seed repeats the same order on every run.
    if (shuffled)
        std::shuffle(triangles.begin(), triangles.end(), std::mt19937(7));
    QList<QVector3D> soup;
    soup.reserve(qsizetype(triangles.size() * 3));
    for (const auto& t : triangles)
        soup << t[0] << t[1] << t[2];
    return soup;
}

// The first call builds both soups, whichever is asked for, and they live until the process ends.
// Benchmarks therefore call this before their timed loop.
const QList<QVector3D>& soup(bool shuffled)
{
    static const QList<QVector3D> ordered = makeSoup(false);
    static const QList<QVector3D> mixed = makeSoup(true);
    return shuffled ? mixed : ordered;
}

// Copying a Stage copies the pointers only, so all copies refer to the same two lists.
struct Stage
{
    QSharedPointer<QList<QVector3D>> vertices = QSharedPointer<QList<QVector3D>>::create();
    QSharedPointer<QList<unsigned int>> indices = QSharedPointer<QList<unsigned int>>::create();
};

Stage weld(const QList<QVector3D>& corners)
{
    Stage out;
    // The functor writes through raw pointers into lists that `out` owns, so the outputs must be
    // set before drawArrays, and `out` must outlive the functor's use of them.
    TriangleFunctor<OrvoUnifyVertFunctor> f;
    f.setOutput(out.vertices.data(), out.indices.data());
    f.setVertexArray(unsigned(corners.size()), corners.constData());
    f.drawArrays(GL_TRIANGLES, 0, int(corners.size()));
    return out;
}

// Like soup(), the first call welds both orders, so it must stay outside timed code.
const Stage& welded(bool shuffled)
{
    static const Stage ordered = weld(soup(false));
    static const Stage mixed = weld(soup(true));
    return shuffled ? mixed : ordered;
}

// Hands over the stage's own lists without copying elements. A step may replace an array on the
// mesh, but one that writes in place must copy it first, as centring() does.
spOrvoModelData meshOf(const Stage& stage)
{
    auto data = spOrvoModelData::create();
    data->setVertexArray(stage.vertices);
    data->setIndexArray(stage.indices);
    return data;
}

void triangleCheck(OrvoModelData& data)
{
    auto indices = QSharedPointer<QList<unsigned int>>::create();
    auto picked = QSharedPointer<QList<QVector2D>>::create();
    TriangleIndexFunctor<OrvoTriangleCheckFunctor> f;
    f.setOutput(indices.data(), picked.data());
    // The mesh's current indices are read here while the new ones go to a separate list; only
    // afterwards does that list replace them, so later steps work on the checked indices.
    data.acceptFunctor(f);
    data.setIndexArray(indices);
    data.setPickedFlags(picked);
}

void normals(OrvoModelData& data)
{
    auto list = QSharedPointer<QList<QVector3D>>::create();
    TriangleFunctor<OrvoGenNormalFunctor> f;
    f.setOutput(list.data());
    data.acceptFunctor(f);
    data.setNormalArray(list);
}

void pickColors(OrvoModelData& data)
{
    auto list = QSharedPointer<QList<QVector4D>>::create();
    TriangleIndexFunctor<OrvoGeneratePickColorFunctor> f;
    f.setOutput(list.data());
    data.acceptFunctor(f);
    data.setColorArray(list);
}

bool topology(OrvoModelData& data)
{
    auto records = QSharedPointer<std::vector<OrvoEdgeRecord>>::create();
    auto extra = QSharedPointer<QMultiMap<unsigned int, int>>::create();
    TriangleIndexFunctor<OrvoTopologyFunctor> f;
    f.setOutput(records.data(), extra.data());
    data.acceptFunctor(f);
    data.setEdgeTopology(records);
    data.setExtraTopology(extra);
    // The answer comes from the functor, so it is valid only after acceptFunctor has passed it the
    // triangles.
    return f.isClosed();
}

void faceArray(OrvoModelData& data)
{
    auto faces = QSharedPointer<std::vector<unsigned int>>::create();
    TriangleIndexFunctor<OrvoGenFaceArrayFunctor> f;
    // Takes the shared pointer itself, where the other steps pass a raw one.
    f.setOutput(faces);
    data.acceptFunctor(f);
    data.setFaceArray(faces);
}

using benchmemory::peakMegabytes;
using benchmemory::resetPeak;

void setCounters(benchmark::State& state, const OrvoModelData& data)
{
    state.counters["triangles"] = double(data.triangleCount());
    state.counters["vertices"] = double(data.vertexArray()->size());
}

void BM_Weld(benchmark::State& state)
{
    const QList<QVector3D>& corners = soup(state.range(0) != 0);
    for (auto _ : state) {
        // `out` dies at the end of each pass, so freeing the welded lists is part of the measured
        // time.
        Stage out = weld(corners);
        benchmark::DoNotOptimize(out.indices->data());
    }
    state.counters["corners"] = double(corners.size());
    state.counters["vertices"] = double(welded(state.range(0) != 0).vertices->size());
}

// Times one step on a fresh mesh per pass, because steps replace arrays on the mesh they get.
// Building the mesh and releasing it are kept off the clock.
template <void (*Step)(OrvoModelData&)>
void BM_Step(benchmark::State& state)
{
    const Stage& stage = welded(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        spOrvoModelData data = meshOf(stage);
        state.ResumeTiming();
        Step(*data);
        benchmark::ClobberMemory();
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
}

void centring(OrvoModelData& data)
{
    // Works in place: a copy keeps the shared, welded list intact.
    data.setVertexArray(QSharedPointer<QList<QVector3D>>::create(*data.vertexArray()));
    // Copying a QList only shares its buffer; detach() forces the real copy here. That copy is
    // part of the step's measured time.
    data.vertexArray()->detach();
    data.centerToOrigin();
}

// Gives topology() the void signature BM_Step needs and keeps its result from being optimised
// away.
void topologyStep(OrvoModelData& data)
{
    benchmark::DoNotOptimize(topology(data));
}

// Weld + topology + normals, the steps that must stay well under a second.
void BM_WeldTopologyNormals(benchmark::State& state)
{
    const QList<QVector3D>& corners = soup(state.range(0) != 0);
    bool closed = false;
    for (auto _ : state) {
        spOrvoModelData data = meshOf(weld(corners));
        normals(*data);
        closed = topology(*data);
    }
    state.counters["closed"] = closed ? 1 : 0;
}

// A closed double fan: one vertex above and one below a rim of `rim`
// vertices, so each hub has `rim` edges, as a scan's pole or a filled
// hole's centre may; the topology's cost must not grow with that valence.
spOrvoModelData doubleFan(unsigned int rim)
{
    auto vertices = QSharedPointer<QList<QVector3D>>::create();
    auto indices = QSharedPointer<QList<unsigned int>>::create();
    vertices->append(QVector3D(0, 0, 1));
    vertices->append(QVector3D(0, 0, -1));
    for (unsigned int i = 0; i < rim; ++i) {
        const float a = 6.2831853f * float(i) / float(rim);
        vertices->append(QVector3D(std::cos(a), std::sin(a), 0));
    }
    for (unsigned int i = 0; i < rim; ++i) {
        // Rim vertices start at 2, after the two hubs, and the modulo closes the ring: with rim =
        // 4 and i = 3, here = 5 and next = 2, giving (0, 5, 2) and (1, 2, 5). The two triangles
        // run along their rim edge in opposite directions, as a consistently wound closed surface
        // requires.
        const unsigned int here = 2 + i, next = 2 + (i + 1) % rim;
        *indices << 0 << here << next << 1 << next << here;
    }
    auto data = spOrvoModelData::create();
    data->setVertexArray(vertices);
    data->setIndexArray(indices);
    return data;
}

void BM_TopologyFan(benchmark::State& state)
{
    const spOrvoModelData fan = doubleFan(unsigned(state.range(0)));
    bool closed = false;
    for (auto _ : state) {
        state.PauseTiming();
        // A new mesh each pass carries no topology over from the last one, while the fan's vertex
        // and index lists are shared.
        spOrvoModelData data = spOrvoModelData::create();
        data->setVertexArray(fan->vertexArrayShared());
        data->setIndexArray(fan->indexArrayShared());
        state.ResumeTiming();
        closed = topology(*data);
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    state.counters["closed"] = closed ? 1 : 0;
    state.counters["triangles"] = double(2 * state.range(0));
}

// Every step in the loader's order; peak memory is measured over this run only.
void BM_FullPreparation(benchmark::State& state)
{
    // Fetched before resetPeak() so that generating the soups does not count towards the peak.
    const QList<QVector3D>& corners = soup(state.range(0) != 0);
    resetPeak();
    const double baseline = peakMegabytes();
    spOrvoModelData last;
    for (auto _ : state) {
        // Frees the previous pass's mesh first; otherwise two prepared meshes would be alive
        // together and raise the peak.
        last.reset();
        spOrvoModelData data = meshOf(weld(corners));
        triangleCheck(*data);
        // No copy is needed before centring in place, since this mesh's lists were freshly welded
        // in this pass.
        data->centerToOrigin();
        normals(*data);
        pickColors(*data);
        benchmark::DoNotOptimize(topology(*data));
        faceArray(*data);
        last = data;
    }
    setCounters(state, *last);
    // This is the whole peak, not the growth; subtract the baseline counter to get what the
    // preparation added.
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["soup_and_baseline_MB"] = baseline;
}

}  // namespace

// Here and below, Arg(0) is grid order and Arg(1) shuffled, except for BM_TopologyFan, whose
// argument is the rim size.
BENCHMARK(BM_Weld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step<triangleCheck>)->Name("BM_TriangleCheck")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step<centring>)->Name("BM_CentreToOrigin")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step<normals>)->Name("BM_Normals")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step<pickColors>)->Name("BM_PickColors")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step<topologyStep>)->Name("BM_Topology")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step<faceArray>)->Name("BM_FaceArray")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TopologyFan)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldTopologyNormals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Fixes the run at three passes instead of letting the library choose the count.
BENCHMARK(BM_FullPreparation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
