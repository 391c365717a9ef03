// Support editing in the tray view with 5,000 chains (25,000 parts) under a
// slab, run under xvfb: the view's pick of one support part and a grow drag
// of 500 real move events in the Advanced mode between the slab, the tray
// and a support, each beside an ordinary frame of the same scene timed in
// the same run on the same driver.
#include "PickFixtureHelpers.h"
#include "SupportChains.h"
#include "bench/common/BenchMemory.h"
#include "bench/common/BenchView.h"

#include "scene/OrvoSceneNode.h"
#include "supportedit/OrvoSupportGrowDrag.h"
#include "supportedit/OrvoSupportManager.h"
#include "supports/OrvoSupportParam.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace {

using benchview::EventView;
using benchview::frameSeconds;
using benchview::secondsSince;
using namespace SupportChains;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kRows = 50;
constexpr int kColumns = 100;
constexpr float kSpacing = 1.8f;
// The chains' touch points meet the slab's underside.
constexpr float kUnderside = 12.0f;
constexpr float kSlabTop = 20.0f;
constexpr int kGrowMoves = 500;

struct Scene
{
    QUndoStack undo;
    std::unique_ptr<EventView> view;
    QSharedPointer<OrvoModelInstance> slab;
    std::unique_ptr<ModelSupports> supports;
    float front = 0.0f;  // y of the slab's front face
};

Scene* g_scene = nullptr;

OrvoSupportManager& supportManager()
{
    return OrvoSupportManager::instance();
}

QPoint widgetPointOf(const QVector3D& p)
{
    const QVector3D w = g_scene->view->windowMatrix().map(p);
    return QPoint(int(std::lround(w.x())), kHeight - 1 - int(std::lround(w.y())));
}

QMouseEvent mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, QPointF(at), QPointF(at), button, held, Qt::NoModifier);
}

bool startScene(Scene& s)
{
    s.view = std::make_unique<EventView>();
    if (!benchview::showView(*s.view, s.undo, kWidth, kHeight))
        return false;
    const float halfX = 0.5f * kSpacing * float(kColumns) + 1.0f;
    const float halfY = 0.5f * kSpacing * float(kRows) + 1.0f;
    s.front = -halfY;
    s.slab = pickfixture::instanceOf(
        MeshFileHelpers::cubeMesh(QVector3D(-halfX, -halfY, kUnderside), QVector3D(halfX, halfY, kSlabTop)), false);
    benchview::placeInstance(s.slab);
    s.supports = std::make_unique<ModelSupports>(s.slab.data());
    grid(*s.supports, kRows, kColumns, kSpacing, QVector3D(0, 0, 0), kUnderside);
    OrvoSupportManager& manager = supportManager();
    manager.setUndoStack(&s.undo);
    manager.onAddSupportsToInstance(s.slab.data(), s.supports->group, s.supports->list);
    manager.onGenerateSupportCommand();
    manager.onGenerateSupportFinish();
    s.undo.clear();
    // From the front and a little above: the slab's front face, the front
    // row of chains under it and the tray before them; supports opaque.
    OrvoWorldViewPrivate* d = s.view->privateRecord();
    d->viewTransform->setRotation(QQuaternion::rotationTo(QVector3D(0, -1, 0.35f).normalized(), QVector3D(0, 0, 1)));
    d->viewTransform->setPosition(QVector3D());
    // About six pixels to the millimetre: the whole slab in the view.
    s.view->applyCameraDistance(800.0f);
    s.view->onOperationModeChanged(6);
    s.view->grabFramebuffer();
    return pickfixture::waitForRayTrees(*s.view);
}

// The middle of a front-row chain's body, on its side facing the viewer.
QVector3D frontBodyPoint(int column)
{
    const TrayChain& chain = g_scene->supports->chains.at(column);
    const spOrvoSupportPoint body = chain.body->supportPoint();
    return (body->startPoint + body->endPoint) * 0.5f - QVector3D(0, body->startRadius * 0.9f, 0);
}

void BM_Frame(benchmark::State& state)
{
    EventView& view = *g_scene->view;
    for (auto _ : state)
        benchmark::DoNotOptimize(frameSeconds(view, 1));
    state.counters["parts"] = double(g_scene->supports->list->size());
}

// The view's pick of the part under one pixel, as the support hover and the
// grow drag ask for it; range(0) 1 picks every kind, as the drag does.
void BM_PickSupportOnePart(benchmark::State& state)
{
    EventView& view = *g_scene->view;
    const bool allKinds = state.range(0) != 0;
    const double frame = frameSeconds(view, 3);
    const QPoint at = widgetPointOf(frontBodyPoint(kColumns / 2));
    OrvoSupportInstance* expected = g_scene->supports->chains.at(kColumns / 2).body.data();
    double total = 0.0;
    int found = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        OrvoSupportInstance* part = view.pickSupport(at, allKinds);
        total += secondsSince(start);
        found += part == expected;
    }
    const double pick = total / double(state.iterations());
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["pick_ms"] = pick * 1e3;
    state.counters["pick_to_frame"] = pick / frame;
    state.counters["found_share"] = double(found) / double(state.iterations());
}

// A grow drag from the slab's front face: each move event in turn over the
// face, over the tray before the chains and over a front-row body, far
// enough apart that the view throttles none of them.
void BM_GrowMoveEvents(benchmark::State& state)
{
    EventView& view = *g_scene->view;
    OrvoSupportParam* param = OrvoSupportParam::instance();
    const int savedMode = param->mode();
    param->setMode(1);
    param->setLittleSupport(false);
    const double frame = frameSeconds(view, 3);
    const float f = g_scene->front;
    const QPoint press = widgetPointOf(QVector3D(0, f, 0.5f * (kUnderside + kSlabTop)));
    QList<QPoint> targets;
    for (int k = 0; k < 8; ++k) {
        const float x = -30.0f + 8.0f * float(k);
        targets << widgetPointOf(QVector3D(x, f, kSlabTop - 2.0f)) << widgetPointOf(QVector3D(x, f - 12.0f, 0))
                << widgetPointOf(frontBodyPoint(kColumns / 2 - 15 + 4 * k));
    }
    double total = 0.0;
    double worst = 0.0;
    long events = 0;
    int steps = 0;
    int opened = 0;
    for (auto _ : state) {
        QMouseEvent hover = mouse(QEvent::MouseMove, press, Qt::NoButton);
        view.mouseMoveEvent(&hover);
        QMouseEvent down = mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
        view.mousePressEvent(&down);
        opened += supportManager().growDrag().isOpen();
        for (int i = 0; i < kGrowMoves; ++i) {
            QMouseEvent move = mouse(QEvent::MouseMove, targets.at(i % targets.size()), Qt::LeftButton);
            const auto start = std::chrono::steady_clock::now();
            view.mouseMoveEvent(&move);
            const double took = secondsSince(start);
            total += took;
            worst = std::max(worst, took);
            ++events;
        }
        QMouseEvent up = mouse(QEvent::MouseButtonRelease, targets.at(1), Qt::NoButton);
        view.mouseReleaseEvent(&up);
        steps += g_scene->undo.count();
        while (g_scene->undo.canUndo())
            g_scene->undo.undo();
        g_scene->undo.clear();
    }
    param->setMode(savedMode);
    const double event = total / double(events);
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["event_ms"] = event * 1e3;
    state.counters["worst_event_ms"] = worst * 1e3;
    state.counters["event_to_frame"] = event / frame;
    state.counters["drags_opened"] = double(opened) / double(state.iterations());
    state.counters["steps_per_drag"] = double(steps) / double(state.iterations());
    state.counters["peak_MB"] = benchmemory::peakMegabytes();
}

}  // namespace

BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PickSupportOnePart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GrowMoveEvents)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return benchview::runWithScene(argc, argv, &startScene, g_scene);
}
