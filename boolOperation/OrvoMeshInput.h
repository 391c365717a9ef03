// Checks and copies of model data that the mesh operations make before a
// geometry kernel or the exact engine sees a mesh. Free of CGAL, so that the
// worker's own files stay light.
#pragma once

#include <QMatrix4x4>

class OrvoModelData;
class OrvoModelInstance;

namespace OrvoMeshInput {

// False for a missing list, an index count not divisible by 3, an index
// beyond the vertex count or a coordinate that is not finite.
bool isUsable(const OrvoModelData& data);

// True for a usable mesh without a single triangle.
bool isEmpty(const OrvoModelData& data);

// The instance's mesh mapped through its local-to-world matrix, winding
// kept outward for mirrored instances (vertices and indices only).
bool worldCopy(OrvoModelInstance& instance, OrvoModelData& out);

// The mesh mapped through the matrix, cleaned by the geometry kernel's
// soup repair and orientation (vertices, indices and picked flags).
bool repairedCopy(const OrvoModelData& source, const QMatrix4x4& matrix, OrvoModelData& out);

// The instance's own mesh (the last one under it), or null.
OrvoModelData* modelDataOf(OrvoModelInstance& instance);

}  // namespace OrvoMeshInput
