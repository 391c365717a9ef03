/*
 * Cuts runs of vertices into triangles and passes T three indices for each, numbered from the
 * run's first vertex or read from the index list. Both draw calls first drop unusable runs and
 * prepare T, then go through guardedRun, which either finishes or abandons the run. Positions are
 * ignored, so no index is checked against a vertex count.
 */
#pragma once

#include "scene/PrimitiveIndexFunctor.h"
#include "scene/detail/OrvoRunControl.h"
#include "scene/detail/OrvoRunHooks.h"

#include <utility>

// Hands every triangle of the runs it receives to T as three vertex indices.
template <class T>
class TriangleIndexFunctor : public PrimitiveIndexFunctor, public T, public detail::OrvoRunControl
{
public:
    using T::T;
    TriangleIndexFunctor() = default;

    // Index functors never look at positions.
    void setVertexArray(unsigned, const QVector3D*) override {}

    void drawArrays(unsigned mode, int first, int count) override
    {
        if (first < 0 || count <= 0)
            return;
        // Corner numbers count from the run's start: with first 10, corners 0, 1, 2 reach T as 10,
        // 11, 12.
        const unsigned int base = static_cast<unsigned int>(first);
        detail::prepareRun<T>(*this, mode, count);
        guardedRun(mode, count, [&](int a, int b, int c) {
            T::operator()(base + static_cast<unsigned int>(a), base + static_cast<unsigned int>(b),
                          base + static_cast<unsigned int>(c));
        });
    }

    void drawElements(unsigned mode, int count, const unsigned int* indices) override
    {
        if (!indices || count <= 0)
            return;
        if constexpr (detail::HasIndexPreviewRun<T>::value)
            T::previewIndexRun(std::size_t(count), indices);
        detail::prepareRun<T>(*this, mode, count);
        guardedRun(mode, count, [&](int a, int b, int c) {
            if constexpr (detail::HasIndexLookAhead<T>::value) {
                // The + 2 keeps the last of the three entries read ahead inside the index list, so
                // near its end nothing is looked at early.
                if (mode == detail::kModeTriangles && a + detail::kIndexLookAheadEntries + 2 < count) {
                    const unsigned int* ahead = indices + a + detail::kIndexLookAheadEntries;
                    T::lookAhead(ahead[0]);
                    T::lookAhead(ahead[1]);
                    T::lookAhead(ahead[2]);
                }
            }
            T::operator()(indices[a], indices[b], indices[c]);
        });
    }

private:
    // Runs the triangles, then lets T finish the run, or tidy up if aborted.
    template <typename Emit>
    void guardedRun(unsigned mode, int count, Emit&& emit)
    {
        try {
            runTriangles<ProcessStatus>(mode, count, std::forward<Emit>(emit));
        } catch (ProcessStatus) {
            // An abort arrives here as a thrown ProcessStatus; the run is abandoned first, then
            // the throw goes on to the caller.
            detail::abandonRun<T>(*this);
            throw;
        }
        detail::finishRun<T>(*this, [this] {
            if (isAborted())
                throw static_cast<ProcessStatus>(0);
        });
    }
};
