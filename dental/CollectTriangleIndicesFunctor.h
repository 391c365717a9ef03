#pragma once

#include <QList>

#include <cstdint>

// Collects the triangles a TriangleIndexFunctor hands over, each with its
// last two corners swapped, leaving out triangles with a repeated corner.
struct CollectTriangleIndicesFunctor
{
    QList<std::uint32_t> indices;

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        if (a == b || b == c || a == c)
            return;
        indices.append(a);
        indices.append(c);
        indices.append(b);
    }
};
