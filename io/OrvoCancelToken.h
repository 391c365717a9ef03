#pragma once

#include <atomic>
#include <memory>

// The cancel state of one job.  The job creates it when it starts and hands it
// to the importers and functors it runs; cancel() is called from any thread.
// A token is never cleared: the next job starts with a token of its own, so
// nothing can wipe another job's cancel.
class OrvoCancelToken {
public:
    void cancel() { m_canceled.store(true, std::memory_order_relaxed); }
    bool isCanceled() const { return m_canceled.load(std::memory_order_relaxed); }
    // For pollers that keep a plain pointer to the flag.
    const std::atomic<bool>* flag() const { return &m_canceled; }

private:
    std::atomic<bool> m_canceled{false};
};

using spOrvoCancelToken = std::shared_ptr<OrvoCancelToken>;
