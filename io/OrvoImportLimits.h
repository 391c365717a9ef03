#pragma once

#include <cstddef>
#include <cstdint>

// Bounds on what a file may make us allocate, so a zip bomb or a crafted
// instance tree fails cleanly instead of exhausting memory.
namespace OrvoImportLimits {

// Vertices or triangles a placed (expanded) mesh may reach.
constexpr std::size_t kMaxOutputElements = std::size_t(1) << 26;
// Nesting of AMF constellations and 3MF components.
constexpr int kMaxNestingDepth = 32;
// Bytes a compressed entry may inflate to: this many times its packed size,
// but never less than kMinInflatedBytes.
constexpr std::uint64_t kMaxInflateRatio = 200;
constexpr std::uint64_t kMinInflatedBytes = std::uint64_t(64) << 20;
constexpr std::uint64_t kMaxInflatedBytes = std::uint64_t(4) << 30;

inline std::uint64_t inflateBudget(std::uint64_t packedSize)
{
    std::uint64_t budget = packedSize * kMaxInflateRatio;
    if (budget < kMinInflatedBytes)
        budget = kMinInflatedBytes;
    return budget < kMaxInflatedBytes ? budget : kMaxInflatedBytes;
}

}  // namespace OrvoImportLimits
