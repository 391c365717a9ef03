#pragma once

#include <QMatrix4x4>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class OrvoModelData;
class OrvoModelInstance;

// The exact engine's operand check of a model, run ahead of a boolean on a
// thread of its own while a tool is armed on the model, so that the click
// finds the answer known (the engine skips a check of a surface it has
// judged sound, triangle for triangle). The model's world copy is taken by
// the caller's thread at the request; a later request for another model, or
// for this one changed, stops the running check. A job never waits for a
// check of anything but the model as it stands at the job.
class OrvoOperandPrecheck
{
public:
    OrvoOperandPrecheck() = default;
    ~OrvoOperandPrecheck();
    OrvoOperandPrecheck(const OrvoOperandPrecheck&) = delete;
    OrvoOperandPrecheck& operator=(const OrvoOperandPrecheck&) = delete;

    // Queues the check of the instance as it stands; a request for the
    // model as last requested does nothing.
    void checkAhead(OrvoModelInstance& instance);
    // Before a job on the instance: lets a running check of the instance as
    // it stands now finish (it is further on than the job's own would be),
    // stops a running check of anything else and drops a queued one.
    void settleBefore(OrvoModelInstance& instance);
    // Stops the running check and drops a queued one.
    void stop();
    // Waits until no check is queued or running; false after the timeout.
    bool waitUntilIdle(int milliseconds);
    // Checks that ran to their end and found the model sound.
    std::uint64_t soundChecks() const { return m_sound.load(); }

private:
    // What tells a model's state apart cheaply: its mesh arrays and its
    // placement. The engine's own print of the surface judges in the end.
    struct Key
    {
        const void* instance = nullptr;
        const void* vertices = nullptr;
        const void* indices = nullptr;
        long long vertexCount = 0;
        long long indexCount = 0;
        QMatrix4x4 matrix;
        bool operator==(const Key& o) const;
        bool operator!=(const Key& o) const { return !(*this == o); }
    };
    static Key keyOf(OrvoModelInstance& instance);
    void run();
    bool busyLocked() const { return m_pending != nullptr || m_running; }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::unique_ptr<OrvoModelData> m_pending;
    Key m_pendingKey;
    Key m_runningKey;
    Key m_lastKey;  // the last model asked for
    bool m_running = false;
    bool m_quit = false;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_sound{0};
    std::thread m_thread;
};
