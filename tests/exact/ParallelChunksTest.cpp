// The chunk runner of the intersection search: every chunk once, and a
// chunk's exception reaches the caller after the threads have stopped.
#include "exact/ParallelChunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using exact::runParallelChunks;

TEST(ParallelChunks, RunsEveryChunkExactlyOnce)
{
    for (const std::size_t chunks : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(1000)}) {
        std::vector<std::atomic<int>> runs(chunks);
        runParallelChunks(chunks, [&](std::size_t c) { ++runs[c]; });
        for (std::size_t c = 0; c < chunks; ++c)
            EXPECT_EQ(runs[c].load(), 1) << chunks << " chunks, chunk " << c;
    }
}

TEST(ParallelChunks, AChunksExceptionReachesTheCaller)
{
    std::atomic<int> started{0};
    EXPECT_THROW(runParallelChunks(500,
                                   [&](std::size_t c) {
                                       ++started;
                                       if (c == 3)
                                           throw std::runtime_error("chunk 3");
                                   }),
                 std::runtime_error);
    EXPECT_GE(started.load(), 4);
}
