#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

namespace detail {

class OrvoMeshBuffers;

// Allocates the vertex buffers of meshes still being prepared, on a thread of
// its own in a context that shares with the view's. A software renderer
// clears every new buffer, and for a large mesh that clearing is most of the
// first draw; done here, it overlaps the preparation instead.
class OrvoBufferReserver
{
public:
    // Starts the reserver for the share group of `viewContext`, current on
    // the GUI thread; does nothing while one runs already.
    static void start(QOpenGLContext* viewContext);
    // Stops after the allocation under way, if the reserver serves
    // `viewContext`; queued ones are dropped and their fills allocate.
    static void stop(QOpenGLContext* viewContext);
    static bool isRunning();

    // Queues the allocation of the buffers' position and normal storage;
    // the future is ready once it is done or dropped. An invalid future
    // when no reserver runs.
    static std::shared_future<void> reserve(const std::shared_ptr<OrvoMeshBuffers>& buffers, int positionBytes,
                                            int normalBytes);

    OrvoBufferReserver(const OrvoBufferReserver&) = delete;
    OrvoBufferReserver& operator=(const OrvoBufferReserver&) = delete;
    ~OrvoBufferReserver();

private:
    struct Job
    {
        std::weak_ptr<OrvoMeshBuffers> buffers;
        int positionBytes = 0;
        int normalBytes = 0;
        std::promise<void> done;
    };

    OrvoBufferReserver(QOpenGLContext* viewContext);
    void run(QOpenGLContext* context);
    bool takeJob(Job& job);

    QOpenGLContext* const m_share;  // stop() comes before it goes
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;  // lives on m_thread
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};

}  // namespace detail
