#pragma once

#include <atomic>
#include <memory>

// The cancel flag of one generation job: set on the GUI thread, read by the
// job, its strategy and the face-point collector on the worker thread. Each
// holds it by shared pointer, so none outlives the flag it polls.
using OrvoCancelFlag = std::shared_ptr<std::atomic<int>>;

inline OrvoCancelFlag makeCancelFlag()
{
    return std::make_shared<std::atomic<int>>(0);
}
