// Apply of the dental layout on four generated arches of about 300k
// vertices each (the GUI stall), beside its stages on their own (levelling,
// the minimum-depth turn search, the three renders, the layout) and a bare
// loop that computes the same boxes (101 levelling and 60 turn steps per
// model) and makes the same three renders, in the same run. The resident
// size before and after Apply shows that no mesh is copied:
//   bench_dental --benchmark_filter=Apply
#include "BenchGl.h"
#include "BenchMemory.h"
#include "DentalTestHelpers.h"

#include "dental/OrvoDantalModlePosSeting.h"
#include "dental/OrvoDentalLayout.h"
#include "dental/OrvoSilhouetteRenderer.h"
#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

// 72 corners per step along the U.
constexpr int kArchSegments = 4200;
const float kTurns[4] = {25, 70, -120, 135};

struct Scene
{
    QOpenGLWidget* view = nullptr;
    QUndoStack undo;
    QList<QSharedPointer<OrvoModelInstance>> arches;
};

Scene* g_scene = nullptr;

OrvoModelInstanceManager& manager()
{
    return OrvoModelInstanceManager::instance();
}

void resetPoses()
{
    for (const auto& arch : std::as_const(g_scene->arches)) {
        arch->setAttitude(QQuaternion());
        arch->setPosition(QVector3D());
    }
}

void BM_Apply(benchmark::State& state)
{
    OrvoDantalModlePosSeting pose;
    pose.setManager(&manager());
    pose.setView(g_scene->view);
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPoses();
        g_scene->undo.clear();
        const double before = benchmemory::residentMegabytes();
        state.ResumeTiming();
        pose.arrangeModels(0);
        state.PauseTiming();
        growth = std::max(growth, benchmemory::residentMegabytes() - before);
        state.ResumeTiming();
    }
    state.counters["rss_growth_MB"] = growth;
    state.counters["vertices_per_model"] =
        double(OrvoDantalModlePosSeting::meshOf(*g_scene->arches.first())->vertexArray()->size());
}

void BM_Levelling(benchmark::State& state)
{
    OrvoDantalModlePosSeting pose;
    for (auto _ : state)
        for (const auto& arch : std::as_const(g_scene->arches))
            pose.levelOnFlatBase(*arch);
}

void BM_TurnSearch(benchmark::State& state)
{
    OrvoDantalModlePosSeting pose;
    for (auto _ : state)
        for (const auto& arch : std::as_const(g_scene->arches))
            pose.orientByMinimumDepth(*arch);
}

void BM_Renders(benchmark::State& state)
{
    OrvoSilhouetteRenderer renderer;
    renderer.setView(g_scene->view);
    for (auto _ : state)
        for (const auto& arch : std::as_const(g_scene->arches))
            benchmark::DoNotOptimize(renderer.render(*arch, 300));
}

void BM_Layout(benchmark::State& state)
{
    QList<OrvoModelInstance*> list;
    for (const auto& arch : std::as_const(g_scene->arches))
        list.append(arch.data());
    for (auto _ : state) {
        state.PauseTiming();
        resetPoses();
        state.ResumeTiming();
        OrvoDentalLayout layout(list, QVector<int>(list.size(), 0), {int(list.size()), 0, 0}, QVector3D(192, 120, 200));
        layout.arrangeLying();
    }
}

// The same work without the analysis around it: 101 levelling and 60 turn
// boxes per model, then three renders each.
void BM_BareLoop(benchmark::State& state)
{
    OrvoSilhouetteRenderer renderer;
    renderer.setView(g_scene->view);
    for (auto _ : state) {
        for (const auto& arch : std::as_const(g_scene->arches)) {
            for (int k = 0; k < 161; ++k) {
                arch->setAttitude(QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), float(k)));
                benchmark::DoNotOptimize(arch->getBound());
            }
            for (int r = 0; r < 3; ++r)
                benchmark::DoNotOptimize(renderer.render(*arch, 300));
        }
    }
}

BENCHMARK(BM_Apply)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Levelling)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TurnSearch)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Renders)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    benchgl::useProgramFormat();
    QApplication app(argc, argv);
    Scene scene;
    g_scene = &scene;
    QOpenGLWidget view;
    view.resize(200, 200);
    view.show();
    benchgl::processEventsFor(500);
    if (!view.context()) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    scene.view = &view;
    manager().setUndoStack(&scene.undo);
    manager().setBuildAreaSource([] { return QVector3D(192, 120, 200); });
    for (float turn : kTurns) {
        auto arch = DentalTest::instanceOf(MeshFileHelpers::archMesh(turn, false, kArchSegments));
        auto record = spOrvoInstanceRecord::create();
        record->instance = arch;
        manager().addInstancesInPlace({record});
        scene.arches.append(arch);
    }
    const bool ok = benchgl::runBenchmarks(argc, argv);
    manager().removeInstances(manager().instanceRecordList());
    manager().setUndoStack(nullptr);
    return ok ? 0 : 1;
}
