// The camera animation of the tray view, on a tree shaped like the view's:
// a top group running the animation manager, the camera node with its update
// callback, and a scene root holding the support parts of many supports.
//   BM_TickTraversal: one 16 ms tick of a running move (the update traversal
//     that reaches every node), by number of support parts.
//   BM_MoveStart: a preset's start and its first tick (one linking walk more).
//   BM_MoveWallTime: a move driven by a real 16 ms timer on an event loop, from
//     its start until the tick that applies its end values; also how long
//     an event posted during the move waits to be handled.
#include "bench/common/BenchMemory.h"

#include "scene/BasicAnimationManager.h"
#include "scene/OrvoGroup.h"
#include "scene/OrvoSceneNode.h"
#include "scene/OrvoSupportBody.h"
#include "scene/OrvoSupportFoot.h"
#include "scene/OrvoSupportHead.h"
#include "scene/OrvoUpdateVisitor.h"
#include "view/OrvoCameraAnimation.h"
#include "view/OrvoCameraDistanceUpdater.h"
#include "view/OrvoWorldViewTransfrom.h"
#include "view/UpdateOrvoWorldViewTransfrom.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

class DistanceKeeper : public OrvoCameraDistanceUpdater
{
public:
    void applyCameraDistance(float d) override { distance = d; }
    float distance = 1000.0f;
};

// Supports of three parts each (head, body, foot) on a grid, grouped per model
// as the support editor groups them.
QSharedPointer<OrvoSceneNode> sceneWithSupportParts(int parts)
{
    auto root = QSharedPointer<OrvoSceneNode>::create();
    QSharedPointer<OrvoGroup> model;
    for (int i = 0; i < parts; ++i) {
        if (i % 600 == 0) {
            model = QSharedPointer<OrvoGroup>::create();
            root->addChild(model);
        }
        const int support = i / 3;
        const QVector3D foot(float(support % 40) * 4.0f, float(support / 40) * 4.0f, 0.0f);
        const QVector3D top = foot + QVector3D(0, 0, 12);
        switch (i % 3) {
        case 0:
            model->addChild(QSharedPointer<OrvoSupportHead>::create(top + QVector3D(0, 0, 2), top, 0.4f, 0.8f));
            break;
        case 1:
            model->addChild(QSharedPointer<OrvoSupportBody>::create(0, top, foot + QVector3D(0, 0, 1), 0.8f));
            break;
        default:
            model->addChild(QSharedPointer<OrvoSupportFoot>::create(0, foot + QVector3D(0, 0, 1), foot, 1.2f));
            break;
        }
    }
    return root;
}

struct AnimatedView {
    explicit AnimatedView(int parts)
    {
        top->setUpdateCallback(manager);
        top->addChild(camera);
        camera->setUpdateCallback(
            QSharedPointer<UpdateOrvoWorldViewTransfrom>::create(OrvoCameraAnimation::targetName(), &view));
        camera->addChild(sceneWithSupportParts(parts));
    }
    void startMove(double now, bool toTop)
    {
        const QVector3D angles = toTop ? QVector3D(360, 0, 180) : QVector3D(295, 0, 205);
        move = OrvoCameraAnimation::moveCamera(*manager, move, *camera, view.distance,
                                               {OrvoCameraAnimation::presetRotation(angles),
                                                toTop ? QVector3D(0, 60, 0) : QVector3D(), toTop ? 780.0f : 1000.0f},
                                               now);
    }
    // The view's tick: asks whether the move plays and only then traverses.
    bool tick(double now)
    {
        if (!manager->isPlaying(move))
            return false;
        visitor.setTime(now);
        top->accept(visitor);
        return true;
    }

    DistanceKeeper view;
    QSharedPointer<OrvoGroup> top = QSharedPointer<OrvoGroup>::create();
    QSharedPointer<OrvoWorldViewTransfrom> camera = QSharedPointer<OrvoWorldViewTransfrom>::create();
    QSharedPointer<BasicAnimationManager> manager = QSharedPointer<BasicAnimationManager>::create();
    QSharedPointer<OrvoAnimation> move;
    OrvoUpdateVisitor visitor;
};

void BM_TickTraversal(benchmark::State& state)
{
    AnimatedView view(int(state.range(0)));
    double now = 0.0;
    bool toTop = true;
    view.startMove(now, toTop);
    view.tick(now);
    for (auto _ : state) {
        now += 0.016;
        if (!view.tick(now)) {
            // Presets clicked in a row; the start of a move is measured below.
            state.PauseTiming();
            toTop = !toTop;
            view.startMove(now, toTop);
            view.tick(now);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(view.camera->getRotation());
    state.counters["support_parts"] = double(state.range(0));
    state.counters["peak_MiB"] = benchmemory::peakMegabytes();
}

BENCHMARK(BM_TickTraversal)->ArgName("parts")->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Starting a move and its first tick, which also walks the tree once to link
// the new channels.
void BM_MoveStart(benchmark::State& state)
{
    AnimatedView view(int(state.range(0)));
    double now = 0.0;
    bool toTop = true;
    for (auto _ : state) {
        now += 0.016;
        toTop = !toTop;
        view.startMove(now, toTop);
        view.tick(now);
    }
    benchmark::DoNotOptimize(view.camera->getRotation());
    state.counters["support_parts"] = double(state.range(0));
}

BENCHMARK(BM_MoveStart)->ArgName("parts")->Arg(5000)->Unit(benchmark::kMicrosecond);

// An event of our own, timed from posting to handling.
class LatencyProbe : public QObject
{
public:
    static QEvent::Type probeType()
    {
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }
    bool event(QEvent* e) override
    {
        if (e->type() != probeType())
            return QObject::event(e);
        worstMs = std::max(worstMs, double(postedAt.nsecsElapsed()) / 1e6);
        return true;
    }
    void post()
    {
        postedAt.start();
        QCoreApplication::postEvent(this, new QEvent(probeType()));
    }
    QElapsedTimer postedAt;
    double worstMs = 0.0;
};

void BM_MoveWallTime(benchmark::State& state)
{
    AnimatedView view(5000);
    double longestMove = 0.0;
    double worstEventMs = 0.0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        LatencyProbe probe;
        QTimer ticker;
        ticker.setInterval(16);
        ticker.setTimerType(Qt::PreciseTimer);
        double endedAt = 0.0;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e9;
            view.tick(now);
            if (view.manager->isPlaying(view.move)) {
                probe.post();
                return;
            }
            // This tick applied the end values.
            endedAt = now;
            ticker.stop();
            QCoreApplication::exit(0);
        });
        view.startMove(0.0, state.iterations() % 2 == 0);
        ticker.start();
        QCoreApplication::exec();
        QCoreApplication::processEvents();
        longestMove = std::max(longestMove, endedAt);
        worstEventMs = std::max(worstEventMs, probe.worstMs);
        state.SetIterationTime(endedAt);
    }
    state.counters["longest_move_s"] = longestMove;
    state.counters["worst_event_wait_ms"] = worstEventMs;
}

BENCHMARK(BM_MoveWallTime)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
