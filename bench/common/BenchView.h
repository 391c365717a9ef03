#pragma once

#include "bench/common/BenchGl.h"

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"
#include "printer/OrvoCurrentPrinterType.h"
#include "view/OrvoWorldView.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QUndoStack>

#include <chrono>

// Shared steps of the benchmarks that draw the tray view.
namespace benchview {

// A tray view whose mouse handlers and paintGL a benchmark calls itself.
class EventView : public OrvoWorldView
{
public:
    using OrvoWorldView::mouseMoveEvent;
    using OrvoWorldView::mousePressEvent;
    using OrvoWorldView::mouseReleaseEvent;
    using OrvoWorldView::paintGL;
};

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Shows the view on the built-in TOLK printer with the manager's undo on
// the stack; false when it got no GL context.
template <typename View>
bool showView(View& view, QUndoStack& undo, int width, int height)
{
    currentPrinterType()->setPrinterType(QStringLiteral("TOLK"));
    OrvoModelInstanceManager::instance().setUndoStack(&undo);
    view.resize(width, height);
    view.show();
    benchgl::processEventsFor(500);
    return view.context() != nullptr;
}

// Places the instance as it stands and leaves nothing selected.
inline void placeInstance(const QSharedPointer<OrvoModelInstance>& instance)
{
    auto record = spOrvoInstanceRecord::create();
    record->instance = instance;
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    manager.addInstancesWithUndo(OrvoInstanceRecordList{record}, false);
    manager.clearSelectionWithUndo();
}

// Seconds of one frame, the GPU's work included (the view's paintGL must
// be callable).
template <typename View>
double frameSeconds(View& view, int frames)
{
    view.makeCurrent();
    QOpenGLFunctions* f = view.context()->functions();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        view.paintGL();
        f->glFinish();
    }
    return secondsSince(start) / frames;
}

// The program's OpenGL, the scene set up by start and published through
// global, the benchmarks, and the models and the view gone afterwards.
template <typename Scene>
int runWithScene(int argc, char** argv, bool (*start)(Scene&), Scene*& global)
{
    benchgl::useProgramFormat();
    QApplication app(argc, argv);
    Scene scene;
    if (!start(scene))
        return 1;
    global = &scene;
    if (!benchgl::runBenchmarks(argc, argv))
        return 1;
    OrvoModelInstanceManager& manager = OrvoModelInstanceManager::instance();
    manager.removeInstances(manager.instanceRecordList());
    scene.view.reset();
    return 0;
}

}  // namespace benchview
