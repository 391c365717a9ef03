// Runs work(chunk) for chunk = 0 .. chunks-1 on a few threads of its own,
// the calling thread included. Chunks are handed out in order as threads
// come free; the first exception a chunk throws is rethrown to the caller
// after every thread has stopped.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace exact {

template <class Work>
void runParallelChunks(std::size_t chunks, Work&& work)
{
    const std::size_t threads =
        std::min<std::size_t>({chunks, std::max(1u, std::thread::hardware_concurrency()), 8});
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorMutex;
    const auto run = [&] {
        for (std::size_t chunk; !failed && (chunk = next++) < chunks;) {
            try {
                work(chunk);
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (!error)
                    error = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < threads; ++i)
        helpers.emplace_back(run);
    run();
    for (std::thread& t : helpers)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

}  // namespace exact
