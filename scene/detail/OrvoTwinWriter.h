#pragma once

#include "scene/OrvoEdgeRecord.h"

#include <cstdint>
#include <vector>

namespace detail {

// A twin link still to be written into an earlier edge record.
struct PendingTwin
{
    std::int32_t earlier;
    std::int32_t twin;
};

// Writes every pending link, first sorting them into blocks of records that
// fit the cache, so the writes do not miss it one by one.
void writeTwinsInBlocks(const std::vector<PendingTwin>& pending, std::vector<OrvoEdgeRecord>& records);

}  // namespace detail
