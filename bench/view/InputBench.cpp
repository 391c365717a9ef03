// Input steps of the tray view on a 2M-triangle sphere in a 1280 x 800 view,
// run under xvfb-run: one drag step of a move, a free turn, a ring turn and a
// scale (each beside a frame of the same scene, timed in the same run, and
// with the frames themselves left out), the surface query of a hover step
// with the ring pick apart, and a support-editing hover over 5,000 parts.
// The handlers get real QMouseEvents.
#include "PickFixtureHelpers.h"
#include "RecordingSupportManager.h"
#include "bench/common/BenchMemory.h"
#include "bench/common/BenchView.h"

#include "scene/OrvoSupportPoint.h"
#include "scene/OrvoTrackBall.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoWorldView.h"
#include "view/OrvoWorldViewPrivate.h"

#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

using benchview::EventView;
using benchview::frameSeconds;
using benchview::secondsSince;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr float kRadius = 40.0f;

struct Scene
{
    QUndoStack undo;
    std::unique_ptr<EventView> view;
    QSharedPointer<OrvoModelInstance> sphere;
    OrvoModelData* mesh = nullptr;
    QPoint onSphere;
};

Scene* g_scene = nullptr;

OrvoModelInstanceManager& models()
{
    return OrvoModelInstanceManager::instance();
}

QMouseEvent mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, QPointF(at), QPointF(at), button, buttons, Qt::NoModifier);
}

QPoint widgetPointOf(const OrvoWorldView& view, const QVector3D& p)
{
    const QVector3D w = view.windowMatrix().map(p);
    return QPoint(int(std::floor(w.x())), int(std::floor(float(kHeight) - w.y())));
}

bool startScene(Scene& s)
{
    s.view = std::make_unique<EventView>();
    if (!benchview::showView(*s.view, s.undo, kWidth, kHeight))
        return false;
    s.sphere = pickfixture::instanceOf(MeshFileHelpers::sphereMesh(2000000, kRadius), false);
    s.sphere->setPosition(QVector3D(0, 0, kRadius));
    s.mesh = dynamic_cast<OrvoModelData*>(s.sphere->getChild(0).data());
    benchview::placeInstance(s.sphere);
    s.view->privateRecord()->viewTransform->setRotation(OrvoCameraAnimation::presetRotation(QVector3D(360, 0, 180)));
    s.view->grabFramebuffer();
    while (!s.mesh->rayTree()) {
        s.view->requestRayTrees();
        benchgl::processEventsFor(20);
    }
    // Beside the middle, off the rings of the gizmo.
    s.onSphere = widgetPointOf(*s.view, QVector3D(12, 9, 2 * kRadius));
    return true;
}

// One drag in the mode from the press point; each iteration is one move
// event one pixel to the side and back, so that the drag stays in place.
void dragSteps(benchmark::State& state, int mode, const QPoint& press)
{
    EventView& view = *g_scene->view;
    view.onOperationModeChanged(mode);
    models().selectOnlyWithUndo(g_scene->sphere.data());
    view.grabFramebuffer();
    const double frame = frameSeconds(view, 3);
    QMouseEvent down = mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    view.mousePressEvent(&down);
    double total = 0.0;
    int side = 1;
    int changed = 0;
    const OrvoModelInstance& sphere = *g_scene->sphere;
    for (auto _ : state) {
        QMouseEvent move = mouse(QEvent::MouseMove, press + QPoint(side, 0), Qt::LeftButton);
        side = -side;
        const QVector3D position = sphere.getPosition(), scale = sphere.getScale();
        const QQuaternion attitude = sphere.getAttitude();
        const auto start = std::chrono::steady_clock::now();
        view.mouseMoveEvent(&move);
        total += secondsSince(start);
        changed += position != sphere.getPosition() || scale != sphere.getScale() || attitude != sphere.getAttitude();
    }
    QMouseEvent up = mouse(QEvent::MouseButtonRelease, press, Qt::NoButton);
    view.mouseReleaseEvent(&up);
    g_scene->undo.undo();
    const double step = total / double(state.iterations());
    state.counters["step_ms"] = step * 1e3;
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["step_to_frame"] = step / frame;
    state.counters["triangles"] = g_scene->mesh->triangleCount();
    // Steps that changed the pose: all of them, or the drag took nothing.
    state.counters["steps_that_moved"] = double(changed) / double(state.iterations());
}

void BM_MoveDragStep2M(benchmark::State& state)
{
    dragSteps(state, 2, g_scene->onSphere);
}

void BM_FreeTurnDragStep2M(benchmark::State& state)
{
    dragSteps(state, 3, g_scene->onSphere);
}

void BM_ScaleDragStep2M(benchmark::State& state)
{
    dragSteps(state, 4, g_scene->onSphere);
}

// On the Z ring of the gizmo, which the press takes.
void BM_RingTurnDragStep2M(benchmark::State& state)
{
    EventView& view = *g_scene->view;
    models().selectOnlyWithUndo(g_scene->sphere.data());
    view.onOperationModeChanged(2);
    view.grabFramebuffer();
    OrvoWorldViewPrivate* d = view.privateRecord();
    const QVector3D centre = models().selectionBoundingBox().center();
    const float r = (d->trackBall->getRadius() + 1.5f) * d->trackBallTransform->getScale().x();
    const QPoint onRing = widgetPointOf(view, centre + QVector3D(r * std::cos(-1.0f), r * std::sin(-1.0f), 0));
    if (view.pickTrackBall(onRing) != OrvoTrackBall::AxisZ) {
        state.SkipWithError("no Z ring under the point");
        return;
    }
    dragSteps(state, 2, onRing);
}

// The hover of the move mode: the surface query, then the ring pick (a
// gadget pass, since the gizmo is shown over the selected sphere).
void BM_HoverStep2M(benchmark::State& state)
{
    EventView& view = *g_scene->view;
    view.onOperationModeChanged(2);
    models().selectOnlyWithUndo(g_scene->sphere.data());
    view.grabFramebuffer();
    double query = 0.0;
    double hover = 0.0;
    int side = 1;
    for (auto _ : state) {
        const QPoint at = g_scene->onSphere + QPoint(side, 0);
        side = -side;
        OrvoModelInstance* instance = nullptr;
        QVector3D point, normal;
        unsigned triangle = 0;
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(view.intersectModelPoint(at, instance, point, normal, triangle));
        query += secondsSince(start);
        QMouseEvent move = mouse(QEvent::MouseMove, at, Qt::NoButton);
        start = std::chrono::steady_clock::now();
        view.mouseMoveEvent(&move);
        hover += secondsSince(start);
    }
    const double n = double(state.iterations());
    state.counters["surface_query_ms"] = query / n * 1e3;
    state.counters["hover_step_ms"] = hover / n * 1e3;
    state.counters["ring_pick_ms"] = (hover - query) / n * 1e3;
}

// Support editing over 5,000 parts standing on the tray under the sphere:
// each hover runs the surface query and the support pick.
void BM_SupportHover5000Parts(benchmark::State& state)
{
    EventView& view = *g_scene->view;
    OrvoWorldViewPrivate* d = view.privateRecord();
    RecordingSupportManager recorder;
    OrvoSupportManager* real = d->supportManager;
    d->supportManager = &recorder;
    QList<QSharedPointer<OrvoSupportInstance>> parts;
    for (int i = 0; i < 5000; ++i) {
        const float x = -70.0f + float(i % 100) * 1.4f;
        const float y = -35.0f + float(i / 100) * 1.4f;
        auto part = pickfixture::supportPart(QVector3D(x, y, 0), QVector3D(x + 0.6f, y + 0.6f, 3), OrvoSupportPoint::Body);
        part->setStateSet(d->editMarkStateSet);
        d->sceneRoot->addChild(part);
        parts.append(part);
    }
    view.onOperationModeChanged(6);
    view.grabFramebuffer();
    const QPoint overModel = g_scene->onSphere;
    const QPoint overPart = widgetPointOf(view, QVector3D(-69.7f, -34.7f, 3));
    double total = 0.0;
    int k = 0;
    for (auto _ : state) {
        QMouseEvent move = mouse(QEvent::MouseMove, (k++ % 2) ? overPart : overModel, Qt::NoButton);
        const auto start = std::chrono::steady_clock::now();
        view.mouseMoveEvent(&move);
        total += secondsSince(start);
    }
    state.counters["hover_ms"] = total / double(state.iterations()) * 1e3;
    state.counters["parts"] = double(parts.size());
    state.counters["part_found"] = d->hoveredPart || d->pickHit ? 1 : 0;
    for (const auto& part : parts)
        d->sceneRoot->removeChild(part);
    view.onOperationModeChanged(2);
    d->supportManager = real;
}

void BM_PeakMemory(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(benchmemory::peakMegabytes());
    state.counters["peak_rss_mb"] = benchmemory::peakMegabytes();
}

}  // namespace

BENCHMARK(BM_MoveDragStep2M)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_FreeTurnDragStep2M)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_RingTurnDragStep2M)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_ScaleDragStep2M)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_HoverStep2M)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_SupportHover5000Parts)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PeakMemory)->Iterations(1);

int main(int argc, char** argv)
{
    return benchview::runWithScene(argc, argv, &startScene, g_scene);
}
