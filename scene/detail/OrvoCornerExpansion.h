#pragma once

#include <QVector2D>
#include <QVector3D>

#include <cstddef>
#include <cstdint>

namespace detail {

// True when every one of the `count` indices names one of `vertexCount` vertices.
bool indicesInRange(const unsigned int* indices, std::size_t count, std::size_t vertexCount);

// Writes the position of each of the `cornerCount` corners (a whole number of
// triangles, every index in range) to `out`, in index order. Mesh-sized runs
// are split over a few threads: every corner is a cache miss in a shuffled
// mesh, and the writes go straight to the mapped vertex buffer.
void expandCorners(const QVector3D* vertices, const unsigned int* indices, std::size_t cornerCount, QVector3D* out);

// One corner's normal and picked flag in 8 bytes: the unit normal as three
// normalised shorts, then the flag as a plain short that keeps the sign of
// the flag (the shader only asks whether it is above zero).
struct PackedNormal
{
    std::int16_t x;
    std::int16_t y;
    std::int16_t z;
    std::int16_t picked;
};

// Writes max(normalCount, pickedCount) entries to `out`; a corner past the end
// of either list gets a zero normal or flag. Split over threads like the corners.
void packNormals(const QVector3D* normals, std::size_t normalCount, const QVector2D* picked,
                 std::size_t pickedCount, PackedNormal* out);

}  // namespace detail
