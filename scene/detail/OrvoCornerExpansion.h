#pragma once

#include <QVector3D>

#include <cstddef>

namespace detail {

// True when every one of the `count` indices names one of `vertexCount` vertices.
bool indicesInRange(const unsigned int* indices, std::size_t count, std::size_t vertexCount);

// Writes the position of each of the `cornerCount` corners (a whole number of
// triangles, every index in range) to `out`, in index order. Mesh-sized runs
// are split over a few threads: every corner is a cache miss in a shuffled
// mesh, and the writes go straight to the mapped vertex buffer.
void expandCorners(const QVector3D* vertices, const unsigned int* indices, std::size_t cornerCount, QVector3D* out);

}  // namespace detail
