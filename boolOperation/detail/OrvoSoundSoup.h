// A triangle soup that is already one sound surface once its equal points
// are merged: closed, consistently oriented, manifold at every edge and
// vertex, with no repeated or degenerate triangle. The geometry kernel's soup
// repair and orientation would leave such a soup as it is, so the repair
// builds its mesh from the merged soup at once.
#pragma once

#include <QList>
#include <QVector3D>

#include <array>
#include <cstddef>
#include <vector>

struct OrvoSoundSoup
{
    // The points some triangle uses, equal ones merged into the first of
    // them, in their order in the source list.
    std::vector<QVector3D> points;
    std::vector<std::array<std::size_t, 3>> triangles;

    // True, with the merged soup in `out`, when the soup of the vertex and
    // index lists (indices already checked to be in range) is sound.
    static bool merge(const QList<QVector3D>& vertices, const QList<unsigned>& indices, OrvoSoundSoup& out);
};
