#include "scene/detail/OrvoCornerExpansion.h"

#include <algorithm>
#include <cmath>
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

constexpr float kNormalScale = 32767.0f;
// Flags are 0 or 1; a fraction keeps its sign and most of its size.
constexpr float kFlagScale = 1024.0f;

std::int16_t packUnit(float c)
{
    return static_cast<std::int16_t>(std::lround(std::clamp(c, -1.0f, 1.0f) * kNormalScale));
}

void packNormal(const QVector3D& n, PackedNormal& out)
{
    // The shader normalises, so only the direction counts.
    const float length = std::sqrt(n.x() * n.x() + n.y() * n.y() + n.z() * n.z());
    const float inverse = length > 0.0f && std::isfinite(length) ? 1.0f / length : 0.0f;
    out.x = packUnit(n.x() * inverse);
    out.y = packUnit(n.y() * inverse);
    out.z = packUnit(n.z() * inverse);
}

std::int16_t packFlag(float flag)
{
    if (!(flag > 0.0f) && !(flag < 0.0f))
        return 0;
    const float scaled = std::clamp(std::round(flag * kFlagScale), -32767.0f, 32767.0f);
    if (scaled == 0.0f)
        return flag > 0.0f ? 1 : -1;
    return static_cast<std::int16_t>(scaled);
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

void packNormals(const QVector3D* normals, std::size_t normalCount, const QVector2D* picked,
                 std::size_t pickedCount, PackedNormal* out)
{
    const std::size_t count = std::max(normalCount, pickedCount);
    // The slices run over whole triples; a count that is not one still ends at the end.
    runInSlices(count, [=](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            PackedNormal& entry = out[i];
            if (i < normalCount)
                packNormal(normals[i], entry);
            else
                entry.x = entry.y = entry.z = 0;
            entry.picked = i < pickedCount ? packFlag(picked[i].x()) : 0;
        }
    });
}

}  // namespace detail
