/*
 * Runs one background thread that creates buffer storage in a context sharing with the view's.
 * reserve() queues a job and returns a future; the thread takes jobs in order, allocates and
 * completes the future, even when there is no usable context or the buffers have died, so that a
 * waiting fill is still released. instanceMutex guards the single instance and m_mutex its queue;
 * where both are needed, instanceMutex is taken first.
 */
#include "scene/detail/OrvoBufferReserver.h"

#include "scene/detail/OrvoMeshBuffers.h"
#include "scene/detail/OrvoSceneLog.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>

namespace detail {

namespace {

std::mutex instanceMutex;
std::unique_ptr<OrvoBufferReserver> instance;
// Lets isRunning() answer without waiting for instanceMutex.
std::atomic<bool> running{false};

}  // namespace

OrvoBufferReserver::OrvoBufferReserver(QOpenGLContext* viewContext)
    : m_share(viewContext)
    , m_surface(std::make_unique<QOffscreenSurface>(viewContext->screen()))
{
    m_surface->setFormat(viewContext->format());
    // Qt wants offscreen surfaces created on the GUI thread, so this cannot move into run().
    m_surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(viewContext->format());
    context->setShareContext(viewContext);
    if (!context->create() || !QOpenGLContext::areSharing(context.get(), viewContext)) {
        qCDebug(lcScene) << "No shared context for buffer allocation ahead of the draw";
        context.reset();
    }
    m_thread.reset(QThread::create([this, held = context.get()] { run(held); }));
    // A context can be made current only on the thread it belongs to, so the move comes before the
    // start.
    if (context)
        context->moveToThread(m_thread.get());
    m_context = std::move(context);
    m_thread->start();
}

OrvoBufferReserver::~OrvoBufferReserver()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // By the time this returns, run() has moved the context to the application's thread; only then
    // is it destroyed.
    m_thread->wait();
    m_thread.reset();
    m_context.reset();
}

void OrvoBufferReserver::start(QOpenGLContext* viewContext)
{
    if (!viewContext)
        return;
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (instance)
        return;
    instance.reset(new OrvoBufferReserver(viewContext));
    running.store(true);
}

void OrvoBufferReserver::stop(QOpenGLContext* viewContext)
{
    // Destroyed after the lock is released: the destructor waits for the thread, and callers of
    // reserve() are not held up meanwhile.
    std::unique_ptr<OrvoBufferReserver> ending;
    {
        std::lock_guard<std::mutex> lock(instanceMutex);
        if (!instance || instance->m_share != viewContext)
            return;
        running.store(false);
        ending = std::move(instance);
    }
    ending.reset();
}

bool OrvoBufferReserver::isRunning()
{
    return running.load();
}

std::shared_future<void> OrvoBufferReserver::reserve(const std::shared_ptr<OrvoMeshBuffers>& buffers,
                                                     int positionBytes, int normalBytes)
{
    // Held until the job is queued, so stop() cannot take the instance away in between.
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!instance || !buffers)
        return {};
    Job job;
    job.buffers = buffers;
    job.positionBytes = positionBytes;
    job.normalBytes = normalBytes;
    std::shared_future<void> done = job.done.get_future().share();
    {
        std::lock_guard<std::mutex> jobsLock(instance->m_mutex);
        instance->m_jobs.push_back(std::move(job));
    }
    instance->m_wake.notify_one();
    return done;
}

bool OrvoBufferReserver::takeJob(Job& job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
    // Stopping wins over waiting jobs; those left are completed at the end of run().
    if (m_stopping)
        return false;
    job = std::move(m_jobs.front());
    m_jobs.pop_front();
    return true;
}

void OrvoBufferReserver::run(QOpenGLContext* context)
{
    const bool current = context && context->makeCurrent(m_surface.get());
    Job job;
    while (takeJob(job)) {
        if (current) {
            if (const std::shared_ptr<OrvoMeshBuffers> buffers = job.buffers.lock()) {
                buffers->reserveStorage(job.positionBytes, job.normalBytes, m_share);
                // The view's context sees the storage only once it is complete.
                context->functions()->glFinish();
            }
        }
        // The buffers are let go before the fill that waits for them looks at who shares them.
        job.buffers.reset();
        job.done.set_value();
    }
    // Dropped jobs leave their fills to allocate as before.
    std::lock_guard<std::mutex> lock(m_mutex);
    // A promise destroyed without a value would make get() on its future throw.
    for (Job& left : m_jobs)
        left.done.set_value();
    m_jobs.clear();
    if (current)
        context->doneCurrent();
    // A context has to be moved away by the thread it lives on, so this is done before that thread
    // ends.
    if (context)
        context->moveToThread(QCoreApplication::instance()->thread());
}

}  // namespace detail
