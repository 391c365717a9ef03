#pragma once

#include "scene/detail/OrvoHugePages.h"

#include <QList>

#include <cstddef>

// Turns any primitive run into plain triangles with their winding reversed:
// appends every triangle (a, b, c) as a, c, b to the list it holds.
struct OrvoTriangleIndicesFunctor
{
    void prepareRun(std::size_t triangles) { detail::reserveMore(indices, qsizetype(triangles * 3)); }

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        indices.append(a);
        indices.append(c);
        indices.append(b);
    }

    QList<unsigned int> indices;
};
