#pragma once

#include "scene/PrimitiveIndexFunctor.h"
#include "scene/detail/OrvoRunControl.h"
#include "scene/detail/OrvoRunHooks.h"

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
        const unsigned int base = static_cast<unsigned int>(first);
        detail::prepareRun<T>(*this, mode, count);
        runTriangles<ProcessStatus>(mode, count, [&](int a, int b, int c) {
            T::operator()(base + static_cast<unsigned int>(a), base + static_cast<unsigned int>(b),
                          base + static_cast<unsigned int>(c));
        });
    }

    void drawElements(unsigned mode, int count, const unsigned int* indices) override
    {
        if (!indices || count <= 0)
            return;
        detail::prepareRun<T>(*this, mode, count);
        runTriangles<ProcessStatus>(mode, count, [&](int a, int b, int c) {
            T::operator()(indices[a], indices[b], indices[c]);
        });
    }
};
