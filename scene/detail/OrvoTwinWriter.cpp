/*
 * Runs a counting sort of the pending links by the 8192-record block of their target, then writes
 * them in that order.
 */
#include "scene/detail/OrvoTwinWriter.h"

#include <memory>

namespace detail {

namespace {

constexpr int kBlockShift = 13;  // 8192 records of 16 bytes per block

}  // namespace

void writeTwinsInBlocks(const std::vector<PendingTwin>& pending, std::vector<OrvoEdgeRecord>& records)
{
    const std::size_t blocks = (records.size() >> kBlockShift) + 1;
    std::vector<std::size_t> start(blocks + 1, 0);
    // Counts go one entry up, so after the running sum start[b] is where block b begins: record
    // 8192 is counted in start[2] and sorted into block 1.
    for (const PendingTwin& p : pending)
        ++start[(static_cast<std::size_t>(p.earlier) >> kBlockShift) + 1];
    for (std::size_t b = 0; b < blocks; ++b)
        start[b + 1] += start[b];
    std::unique_ptr<PendingTwin[]> sorted(new PendingTwin[pending.size()]);
    for (const PendingTwin& p : pending)
        sorted[start[static_cast<std::size_t>(p.earlier) >> kBlockShift]++] = p;
    for (std::size_t k = 0; k < pending.size(); ++k)
        records[static_cast<std::size_t>(sorted[k].earlier)].twin = sorted[k].twin;
}

}  // namespace detail
