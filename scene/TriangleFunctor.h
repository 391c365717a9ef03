#pragma once

#include "scene/PrimitiveFunctor.h"
#include "scene/detail/OrvoRunControl.h"
#include "scene/detail/OrvoRunHooks.h"

#include <QVector3D>

// Hands every triangle of the runs it receives to T as three positions. T is
// called directly, so mesh-sized runs pay no virtual call per triangle.
template <class T>
class TriangleFunctor : public PrimitiveFunctor, public T, public detail::OrvoRunControl
{
public:
    using T::T;
    TriangleFunctor() = default;

    void setVertexArray(unsigned count, const QVector3D* vertices) override
    {
        vertexCount = static_cast<int>(count);
        vertexArray = vertices;
    }

    void drawArrays(unsigned mode, int first, int count) override
    {
        if (!hasVertices() || first < 0 || count <= 0 || first >= vertexCount)
            return;
        // A run past the end of the array would read foreign memory.
        if (count > vertexCount - first)
            count = vertexCount - first;
        const QVector3D* run = vertexArray + first;
        if constexpr (detail::HasPreviewRun<T>::value)
            T::previewRun(std::size_t(count), [run](std::size_t i) -> const QVector3D& { return run[i]; });
        detail::prepareRun<T>(*this, mode, count);
        runTriangles<ProcessStatus>(mode, count, [&](int a, int b, int c) {
            if constexpr (detail::HasLookAhead<T>::value) {
                if (mode == detail::kModeTriangles && a + detail::kLookAheadEntries + 2 < count) {
                    const QVector3D* ahead = run + a + detail::kLookAheadEntries;
                    T::lookAhead(ahead[0]);
                    T::lookAhead(ahead[1]);
                    T::lookAhead(ahead[2]);
                }
            }
            T::operator()(run[a], run[b], run[c]);
        });
        completeRun();
    }

    void drawElements(unsigned mode, int count, const unsigned int* indices) override
    {
        if (!hasVertices() || !indices || count <= 0)
            return;
        const unsigned int limit = static_cast<unsigned int>(vertexCount);
        if constexpr (detail::HasPreviewRun<T>::value) {
            T::previewRun(std::size_t(count), [this, indices, limit](std::size_t i) -> const QVector3D& {
                return vertexArray[indices[i] < limit ? indices[i] : 0];
            });
        }
        detail::prepareRun<T>(*this, mode, count);
        runTriangles<ProcessStatus>(mode, count, [&](int a, int b, int c) {
            const unsigned int ia = indices[a], ib = indices[b], ic = indices[c];
            // An index outside the array names no vertex; such a triangle is skipped.
            if (ia >= limit || ib >= limit || ic >= limit)
                return;
            if (mode == detail::kModeTriangles && a + detail::kIndexLookAheadEntries + 2 < count)
                prefetchVertices(indices + a + detail::kIndexLookAheadEntries, limit);
            if constexpr (detail::HasLookAhead<T>::value) {
                if (mode == detail::kModeTriangles && a + detail::kLookAheadEntries + 2 < count)
                    lookAheadAt(indices + a + detail::kLookAheadEntries, limit);
            }
            T::operator()(vertexArray[ia], vertexArray[ib], vertexArray[ic]);
        });
        completeRun();
    }

private:
    void completeRun()
    {
        detail::finishRun<T>(*this, [this] {
            if (isAborted())
                throw static_cast<ProcessStatus>(0);
        });
    }
    bool hasVertices() const { return vertexArray && vertexCount > 0; }
    // Starts loading the corners of a triangle further on: in a shuffled mesh
    // every corner is a cache miss, and these overlap instead of queueing.
    void prefetchVertices(const unsigned int* ahead, unsigned int limit) const
    {
        for (int k = 0; k < 3; ++k) {
            if (ahead[k] < limit)
                __builtin_prefetch(vertexArray + ahead[k]);
        }
    }
    void lookAheadAt(const unsigned int* ahead, unsigned int limit) const
    {
        for (int k = 0; k < 3; ++k) {
            if (ahead[k] < limit)
                T::lookAhead(vertexArray[ahead[k]]);
        }
    }

    int vertexCount = 0;
    const QVector3D* vertexArray = nullptr;
};
