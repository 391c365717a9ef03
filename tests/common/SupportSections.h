#pragma once

#include "MeshFileHelpers.h"
#include "scene/OrvoSupportInstance.h"

#include <QPointF>

#include <vector>

// Where generated support parts stand, measured on their own meshes with
// CGAL (never a part of the program): the sections a plane cuts from them and
// the volume of their union, the yardsticks of the slicing and export tests.
namespace SupportSections {

using MeshFileHelpers::IndexedMesh;
using Loop = std::vector<QPointF>;

struct Part
{
    spOrvoSupportInstance instance;
    IndexedMesh world;  // the part's mesh through its local-to-world matrix
};

// Every mesh under the parts, in world coordinates.
std::vector<Part> worldParts(const SupportInstanceList& parts);
// The mesh through the matrix.
IndexedMesh transformed(const IndexedMesh& mesh, const QMatrix4x4& matrix);

// The closed loops the plane at height z cuts from a closed mesh.
std::vector<Loop> section(const IndexedMesh& mesh, double z);
// Even-odd: whether the point lies inside the loops.
bool contains(const std::vector<Loop>& loops, const QPointF& p);
// The area the loops enclose, taking them even-odd.
double area(const std::vector<Loop>& loops);
// The loops' bounding box.
QRectF bounds(const std::vector<Loop>& loops);

// The volume of the union of closed meshes, by exact corefinement; negative
// when CGAL refuses a mesh or the union.
double unionVolume(const std::vector<IndexedMesh>& meshes);

}  // namespace SupportSections
