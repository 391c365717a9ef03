/*
 * Runs the placement steps of a support strategy and flattens the resulting points into bytes,
 * either on the calling thread or on a worker thread with a shared OpenGL context. Both ways go
 * through placeHere(), so their bytes can be compared directly.
 */
#include "SupportWorkerRun.h"

#include "supports/OrvoCreateSupportStrategy.h"
#include "supports/OrvoProbeScope.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>

#include <memory>

namespace SupportWorkerRun {

// Fields are added one by one, as raw memory, which leaves out padding and addresses that differ
// between equal runs.
QByteArray recordBytes(const QList<spOrvoSupportPoint>& records)
{
    QByteArray out;
    const auto add = [&](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), qsizetype(n)); };
    for (const spOrvoSupportPoint& r : records) {
        add(&r->type, sizeof r->type);
        add(&r->shape, sizeof r->shape);
        add(&r->startPoint, sizeof r->startPoint);
        add(&r->endPoint, sizeof r->endPoint);
        add(&r->direction, sizeof r->direction);
        add(&r->startRadius, sizeof r->startRadius);
        add(&r->endRadius, sizeof r->endRadius);
        add(&r->length, sizeof r->length);
        // A link is written as the successor's position in the list, or -1 when there is none or
        // it is not listed.
        const int successor = r->successor ? int(records.indexOf(r->successor.toStrongRef())) : -1;
        add(&successor, sizeof successor);
    }
    return out;
}

// Needs a current context on the calling thread. The steps share the one strategy object and must
// keep this order.
QByteArray placeHere(OrvoModelInstance& instance, const OrvoSupportParam::Snapshot& parameters)
{
    OrvoProbeScope run;
    OrvoCreateSupportStrategy strategy(parameters);
    strategy.setModelInstance(&instance);
    strategy.setContext(QOpenGLContext::currentContext());
    strategy.collectWorldPoints();
    strategy.collectHangLinePoints();
    strategy.clusterHangLinePoints();
    strategy.generateFacePoints();
    strategy.placeSupports();
    return recordBytes(strategy.supportPoints());
}

WorkerResult placeOnWorker(QOpenGLContext& share, OrvoModelInstance& instance,
                           const OrvoSupportParam::Snapshot& parameters, const std::function<void()>& tick)
{
    WorkerResult result;
    // Qt wants an off-screen surface created and destroyed on the GUI thread, so it is made here
    // and only used by the worker.
    QOffscreenSurface surface;
    surface.setFormat(share.format());
    surface.create();
    auto worker = std::make_unique<QOpenGLContext>();
    worker->setFormat(share.format());
    worker->setShareContext(&share);
    if (!worker->create() || !QOpenGLContext::areSharing(worker.get(), &share))
        return result;
    QThread* const home = QThread::currentThread();
    std::unique_ptr<QThread> thread(QThread::create([&] {
        result.current = worker->makeCurrent(&surface);
        if (result.current) {
            result.records = placeHere(instance, parameters);
            worker->doneCurrent();
        }
        // Only the thread an object belongs to can push it elsewhere, so the worker hands the
        // context back for its destruction here.
        worker->moveToThread(home);
    }));
    // Must come before the start: makeCurrent() has to run on the thread the context belongs to.
    worker->moveToThread(thread.get());
    thread->start();
    // The thread's function holds references to locals, so this must not return before the thread
    // ends. Each round waits up to 1 ms, then lets the caller's tick and pending events run.
    while (!thread->wait(1)) {
        if (tick)
            tick();
        QCoreApplication::processEvents();
    }
    return result;
}

}  // namespace SupportWorkerRun
