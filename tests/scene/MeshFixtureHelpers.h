#pragma once

#include "scene/OrvoModelData.h"

#include <QList>
#include <QVector3D>

namespace meshfixture {

// The 8 corners of the axis box [lo, hi]^3, numbered by bits (x, y, z).
QList<QVector3D> cubeCorners(float lo = -1.0f, float hi = 1.0f);

// 12 outward-facing, counter-clockwise triangles over cubeCorners().
QList<unsigned int> cubeIndices();

// The cube as an unindexed soup of 36 corners, the way a binary STL holds it.
QList<QVector3D> cubeSoup(float lo = -1.0f, float hi = 1.0f);

// A closed slab of cells x cells squares on a wavy top and a flat bottom,
// with four walls, as a soup; triangles in grid order or shuffled by a seed.
QList<QVector3D> slabSoup(int cells, bool shuffled, unsigned seed = 7);

// A mesh prepared from a soup in the order the loader uses (weld, triangle
// check, centring, normals, pick colours, topology, face array).
spOrvoModelData preparedMesh(const QList<QVector3D>& soup, bool* closed = nullptr);

}  // namespace meshfixture
