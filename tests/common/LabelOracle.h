#pragma once

#include <QList>
#include <QVector3D>

#include <cstdint>

// The exact yardstick of the 3D text tests (CGAL, never a part of the
// program): whether a triangle list is a closed, outward, self-intersection
// free solid, its volume, and the volume CGAL's corefinement gives for the
// union or difference of two solids.
namespace LabelOracle {

struct Solid
{
    QList<QVector3D> vertices;
    QList<std::uint32_t> indices;
};

// Every directed edge once and its reverse once.
bool everyEdgeTwice(const Solid& solid);
bool closedByCgal(const Solid& solid);
bool selfIntersects(const Solid& solid);
double volume(const Solid& solid);
// Volume of a ∪ b (unite) or a − b, by CGAL's exact corefinement; NaN when
// CGAL cannot compute it.
double booleanVolume(const Solid& a, const Solid& b, bool unite);

}  // namespace LabelOracle
