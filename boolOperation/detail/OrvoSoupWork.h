#pragma once

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace detail {

// The finishing mix of a 64-bit hash, so that nearby keys spread over a table.
inline std::uint64_t soupMix(std::uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// Runs work(first, last) over [0, count), in three slices at once when the
// count reaches `large`, else in one.
template <typename Work>
void runSoupSlices(std::size_t count, std::size_t large, const Work& work)
{
    const std::size_t slices = count < large ? 1 : 3;
    std::vector<std::thread> helpers;
    for (std::size_t s = 1; s < slices; ++s)
        helpers.emplace_back([&work, s, slices, count] { work(count * s / slices, count * (s + 1) / slices); });
    work(std::size_t(0), count / slices);
    for (std::thread& helper : helpers)
        helper.join();
}

}  // namespace detail
