#pragma once

#include "scene/detail/OrvoTriangleDecomposition.h"

#include <QVector3D>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace detail {

// Operations that define prepareRun(triangles) get told the size of a run
// before it starts, so they can reserve their outputs once.
template <typename T, typename = void>
struct HasPrepareRun : std::false_type
{
};
template <typename T>
struct HasPrepareRun<T, std::void_t<decltype(std::declval<T&>().prepareRun(std::size_t()))>>
    : std::true_type
{
};

// Position operations that define previewRun(count, cornerAt) may look at the
// corners of a run before it starts (cornerAt(i) for i below count) to choose
// how to handle it.
using CornerAt = std::function<const QVector3D&(std::size_t)>;
template <typename T, typename = void>
struct HasPreviewRun : std::false_type
{
};
template <typename T>
struct HasPreviewRun<T, std::void_t<decltype(std::declval<T&>().previewRun(std::size_t(), std::declval<const CornerAt&>()))>>
    : std::true_type
{
};

// Index operations that define previewIndexRun(count, indices) may look at
// the indices of a run before it starts, to choose how to handle it.
template <typename T, typename = void>
struct HasIndexPreviewRun : std::false_type
{
};
template <typename T>
struct HasIndexPreviewRun<
    T, std::void_t<decltype(std::declval<T&>().previewIndexRun(std::size_t(), std::declval<const unsigned int*>()))>>
    : std::true_type
{
};

// Operations that define lookAhead(position) are shown the corners of a
// triangle some way ahead of the current one in plain triangle runs, so they
// can start loading what that triangle will need.
template <typename T, typename = void>
struct HasLookAhead : std::false_type
{
};
template <typename T>
struct HasLookAhead<T, std::void_t<decltype(std::declval<const T&>().lookAhead(std::declval<const QVector3D&>()))>>
    : std::true_type
{
};
constexpr int kLookAheadEntries = 3 * 16;

// The same for index operations, shown the vertex indices ahead; their
// per-triangle work is lighter, so they look further.
constexpr int kIndexLookAheadEntries = 3 * 32;
template <typename T, typename = void>
struct HasIndexLookAhead : std::false_type
{
};
template <typename T>
struct HasIndexLookAhead<T, std::void_t<decltype(std::declval<const T&>().lookAhead(0u))>> : std::true_type
{
};

// Operations that define finishRun(checkpoint) do part of their work once a
// run is complete; checkpoint() throws when the run has been aborted.
template <typename T, typename = void>
struct HasFinishRun : std::false_type
{
};
template <typename T>
struct HasFinishRun<T, std::void_t<decltype(std::declval<T&>().finishRun(std::declval<void (*)()>()))>>
    : std::true_type
{
};

template <typename T, typename Checkpoint>
void finishRun(T& op, Checkpoint&& checkpoint)
{
    if constexpr (HasFinishRun<T>::value)
        op.finishRun(std::forward<Checkpoint>(checkpoint));
}

// Operations that define abandonRun() complete what the triangles met so far
// need when a run is aborted, so their outputs read as if they had been
// built one triangle at a time up to the abort.
template <typename T, typename = void>
struct HasAbandonRun : std::false_type
{
};
template <typename T>
struct HasAbandonRun<T, std::void_t<decltype(std::declval<T&>().abandonRun())>> : std::true_type
{
};

template <typename T>
void abandonRun(T& op)
{
    if constexpr (HasAbandonRun<T>::value)
        op.abandonRun();
}

// Number of triangles a run of `count` entries decomposes into.
inline std::size_t trianglesInRun(unsigned mode, int count)
{
    if (count <= 0)
        return 0;
    const std::size_t n = static_cast<std::size_t>(count);
    switch (mode) {
    case kModeTriangles:
        return n / 3;
    case kModeTriangleStrip:
    case kModeTriangleFan:
    case kModePolygon:
        return n >= 3 ? n - 2 : 0;
    case kModeQuads:
        return (n / 4) * 2;
    case kModeQuadStrip:
        return n >= 4 ? ((n - 2) / 2) * 2 : 0;
    default:
        return 0;
    }
}

template <typename T>
void prepareRun(T& op, unsigned mode, int count)
{
    if constexpr (HasPrepareRun<T>::value)
        op.prepareRun(trianglesInRun(mode, count));
}

}  // namespace detail
