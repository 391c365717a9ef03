// Editing supports by hand: a drag step's refit against the number of chains,
// one body-radius step over 2,000 selected chains beside the bare loop that
// builds the same heads, ending the edit when nothing changed, and a click
// on a 1M-triangle model in the cached probe context and in a new one.
#include "BenchGl.h"
#include "BenchMemory.h"

#include "MeshFileHelpers.h"
#include "SupportChains.h"

#include "io/OrvoModelLoader.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSceneNode.h"
#include "scene/OrvoSupportHead.h"
#include "scene/OrvoSupportHeadBuilder.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoSupportParam.h"

#include <QDir>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

using namespace SupportChains;

struct HandEditScene
{
    explicit HandEditScene(int chains, OrvoModelInstance* owner = nullptr, const QVector3D& centre = {})
        : model(owner ? owner : &ownModel), supports(model)
    {
        manager.setSceneRoot(root);
        manager.setUndoStack(&stack);
        stack.setUndoLimit(8);
        grid(supports, std::max(1, chains / 100), std::min(chains, 100), 2.0f, centre, 12.0f);
        manager.onAddSupportsToInstance(model, supports.group, supports.list);
        manager.onGenerateSupportCommand();
        manager.onGenerateSupportFinish();
    }
    QSharedPointer<OrvoSceneNode> root = QSharedPointer<OrvoSceneNode>::create();
    QUndoStack stack;
    OrvoSupportManager manager;
    OrvoModelInstance ownModel;
    OrvoModelInstance* model;
    ModelSupports supports;
};

// One drag step of an upper end: its cost must not grow with the scene.
void BM_RecomputeUpperEnd(benchmark::State& state)
{
    HandEditScene scene(int(state.range(0)));
    const TrayChain& chain = scene.supports.chains.first();
    scene.manager.capturePressedChain(chain.touch.data());
    const QVector3D top = chain.touch->supportPoint()->startPoint;
    int i = 0;
    for (auto _ : state) {
        QVector3D point = top + QVector3D(0.01f * float(i % 50), 0, 0);
        QVector3D aim(0.1f, 0, -1);
        scene.manager.recomputeUpperEnd(chain.touch->supportPoint(), point, aim);
        ++i;
    }
    state.counters["chains"] = double(state.range(0));
}
BENCHMARK(BM_RecomputeUpperEnd)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// One live body-radius step on every selected chain.
void BM_BodyRadiusStep(benchmark::State& state)
{
    HandEditScene scene(int(state.range(0)));
    SupportInstanceList joints;
    for (const TrayChain& chain : std::as_const(scene.supports.chains))
        joints.append(chain.joint);
    scene.manager.replaceSupportSelection({{scene.model, spSupportInstanceList::create(joints)}});
    scene.manager.onStartEditSupportBodyRadius();
    int i = 0;
    for (auto _ : state)
        scene.manager.onEditSupportBodyRadius(1.0f + 0.01f * float(++i % 20));
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}
BENCHMARK(BM_BodyRadiusStep)->Arg(2000)->Unit(benchmark::kMillisecond);

// The reference: the same heads built anew, nothing else.
void BM_BareHeadBuildLoop(benchmark::State& state)
{
    HandEditScene scene(int(state.range(0)));
    for (auto _ : state) {
        for (const TrayChain& chain : std::as_const(scene.supports.chains)) {
            const spOrvoSupportPoint head = chain.head->supportPoint();
            auto mesh = QSharedPointer<OrvoSupportData>::create();
            OrvoSupportHeadBuilder builder;
            builder.setStartPoint(head->startPoint);
            builder.setEndPoint(head->endPoint);
            builder.setStartRadius(head->startRadius);
            builder.setEndRadius(head->endRadius);
            builder.setSupportData(mesh);
            builder.build(1);
            benchmark::DoNotOptimize(mesh.data());
        }
    }
}
BENCHMARK(BM_BareHeadBuildLoop)->Arg(2000)->Unit(benchmark::kMillisecond);

// Ending the edit when every model's base already fits its feet.
void BM_EndEditUnchanged(benchmark::State& state)
{
    OrvoSupportParam::instance()->setBaseType(2);
    HandEditScene scene(int(state.range(0)));
    scene.manager.refreshSupportGroups();
    for (auto _ : state)
        scene.manager.refreshSupportGroups();
    OrvoSupportParam::instance()->setBaseType(1);
}
BENCHMARK(BM_EndEditUnchanged)->Arg(5000)->Unit(benchmark::kMillisecond);

// ---- a click on a large model ----------------------------------------------

struct ClickScene
{
    ClickScene()
    {
        surface.setFormat(QSurfaceFormat::defaultFormat());
        surface.create();
        view.setFormat(QSurfaceFormat::defaultFormat());
        view.create();
        view.makeCurrent(&surface);
        // A sphere of a million triangles, its bottom 5 mm above the tray.
        const QString path = MeshFileHelpers::writeFile(
            dir.path(), QStringLiteral("sphere.stl"),
            MeshFileHelpers::binaryStl(MeshFileHelpers::sphereMesh(1000000, 20.0f).facets()));
        OrvoModelLoader loader;
        const spOrvoModelData data = loader.loadModelFile(path);
        model = spOrvoModelInstance::create();
        model->addChild(data);
        const OrvoBoundingBox box = model->computeBound(QMatrix4x4());
        model->setPosition(QVector3D(0, 0, 5.0f - box.zMin()));
        // A neighbour column for the braces of the connection option.
        scene = std::make_unique<HandEditScene>(1, model.data(), QVector3D(6, 0, 0));
        triangles = double(data->indexArray()->size() / 3);
    }
    QTemporaryDir dir;
    QOffscreenSurface surface;
    QOpenGLContext view;
    spOrvoModelInstance model;
    std::unique_ptr<HandEditScene> scene;
    double triangles = 0;
};

std::unique_ptr<ClickScene>& clickSceneSlot()
{
    static std::unique_ptr<ClickScene> s;
    return s;
}

ClickScene& clickScene()
{
    if (!clickSceneSlot())
        clickSceneSlot() = std::make_unique<ClickScene>();
    return *clickSceneSlot();
}

// From the click to its pushed command; range(0) 1 with the connection
// option, range(1) 1 with a new context for every click.
void BM_ClickToCommand(benchmark::State& state)
{
    ClickScene& s = clickScene();
    OrvoSupportParam::instance()->setConnection(state.range(0) != 0);
    OrvoSupportManager& manager = s.scene->manager;
    int added = 0;
    for (auto _ : state) {
        if (state.range(1) != 0)
            manager.releaseProbeContext();
        QVector3D normal(0, 0, -1);
        const int before = s.scene->stack.index();
        manager.addSupportAtPickedPoint(s.model.data(), QVector3D(0, 0, 5.0f), normal, &s.view);
        added += s.scene->stack.index() > before;
        state.PauseTiming();
        s.scene->stack.undo();
        state.ResumeTiming();
    }
    OrvoSupportParam::instance()->setConnection(false);
    state.counters["triangles"] = s.triangles;
    state.counters["added"] = double(added) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["contexts"] = double(manager.probeContextsCreated());
}
BENCHMARK(BM_ClickToCommand)
    ->ArgNames({"connection", "new_context"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchgl::useProgramFormat();
    QGuiApplication app(argc, argv);
    const bool ran = benchgl::runBenchmarks(argc, argv);
    // The contexts go while the application still exists.
    clickSceneSlot().reset();
    return ran ? 0 : 1;
}
