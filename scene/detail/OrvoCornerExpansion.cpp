#include "scene/detail/OrvoCornerExpansion.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace detail {

namespace {

// Below this many corners a single thread is quicker than starting others.
constexpr std::size_t kCornersPerThread = 3 * 200000;
// The machine is shared with the worker that loads the next model.
constexpr unsigned kMaxThreads = 4;
// How far ahead the corners are requested, so that the misses overlap.
constexpr std::size_t kPrefetchCorners = 24;

// Runs work(begin, end) over [0, count) in slices of whole triangles, the
// last slice on the calling thread.
template <typename Work>
void runInSlices(std::size_t count, const Work& work)
{
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t wanted = std::max<std::size_t>(1, count / kCornersPerThread);
    const std::size_t slices = std::min<std::size_t>(wanted, std::min(hardware, kMaxThreads));
    const std::size_t triangles = count / 3;
    std::vector<std::thread> helpers;
    helpers.reserve(slices - 1);
    std::size_t begin = 0;
    for (std::size_t s = 0; s + 1 < slices; ++s) {
        const std::size_t end = triangles * (s + 1) / slices * 3;
        helpers.emplace_back([&work, begin, end] { work(begin, end); });
        begin = end;
    }
    work(begin, count);
    for (std::thread& helper : helpers)
        helper.join();
}

}  // namespace

bool indicesInRange(const unsigned int* indices, std::size_t count, std::size_t vertexCount)
{
    if (count == 0)
        return true;
    if (!indices || vertexCount == 0)
        return false;
    return *std::max_element(indices, indices + count) < vertexCount;
}

void expandCorners(const QVector3D* vertices, const unsigned int* indices, std::size_t cornerCount, QVector3D* out)
{
    runInSlices(cornerCount, [=](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kPrefetchCorners < end)
                __builtin_prefetch(vertices + indices[i + kPrefetchCorners]);
            out[i] = vertices[indices[i]];
        }
    });
}

}  // namespace detail
