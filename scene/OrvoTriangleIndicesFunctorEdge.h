#pragma once

#include "scene/detail/OrvoHugePages.h"

#include <QList>

#include <cstddef>

// Turns any primitive run into plain triangles: appends the three vertex
// indices of every triangle, in the order received, to the list it holds.
struct OrvoTriangleIndicesFunctorEdge
{
    void prepareRun(std::size_t triangles) { detail::reserveMore(indices, qsizetype(triangles * 3)); }

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        indices.append(a);
        indices.append(b);
        indices.append(c);
    }

    QList<unsigned int> indices;
};
