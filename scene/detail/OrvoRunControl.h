#pragma once

#include "scene/detail/OrvoTriangleDecomposition.h"

#include <atomic>

class OrvoProgressHandler;

namespace detail {

// Progress and cancel state shared by the triangle adapters. The abort flag is
// atomic because the GUI thread raises it while a worker runs the functor.
class OrvoRunControl
{
public:
    OrvoRunControl() = default;
    OrvoRunControl(const OrvoRunControl&) = delete;
    OrvoRunControl& operator=(const OrvoRunControl&) = delete;

    void setProgressHandler(OrvoProgressHandler* handler) { progressHandler = handler; }
    OrvoProgressHandler* getProgressHandler() const { return progressHandler; }
    void setStage(int number, int count)
    {
        stageNumber = number;
        stageCount = count;
    }
    int getStageNumber() const { return stageNumber; }
    int getStageCount() const { return stageCount; }
    void setAbort(bool abort) { abortFlag.store(abort, std::memory_order_relaxed); }
    // A flag owned by the job that runs the functor; none by default.  Either
    // flag set stops the run.
    void setCancelFlag(const std::atomic<bool>* flag) { cancelFlag = flag; }
    bool isAborted() const
    {
        return abortFlag.load(std::memory_order_relaxed) ||
               (cancelFlag && cancelFlag->load(std::memory_order_relaxed));
    }

protected:
    // Splits one run into triangles, reporting progress every count / 30 + 1
    // triangles and throwing Status 0 before the first triangle after an abort.
    template <typename Status, typename Emit>
    void runTriangles(unsigned mode, int count, Emit&& emit) const
    {
        const int limit = count / 30;
        int counter = 0;
        decomposeTriangles(mode, count, [&](int position, int a, int b, int c) {
            if (++counter > limit) {
                reportProgress(position, count);
                counter = 0;
            }
            if (isAborted())
                throw static_cast<Status>(0);
            emit(a, b, c);
        });
    }

    // Reports the fraction of the run reached at position p of count entries.
    void reportProgress(int position, int count) const;

    OrvoProgressHandler* progressHandler = nullptr;
    int stageCount = 1;
    int stageNumber = 1;
    std::atomic<bool> abortFlag{false};
    const std::atomic<bool>* cancelFlag = nullptr;
};

}  // namespace detail
