// The kernel's self-intersection test of a whole mesh, split across threads
// by slabs along the mesh's longest side. Each slab tests the faces whose
// boxes meet it (a face across a slab's edge is in both slabs). Two faces
// that cross have boxes that overlap, and so meet one slab together: the
// answer is the whole mesh's test's, pair for pair.
#pragma once

#include "boolOperation/detail/OrvoCgalMesh.h"

// Whether the mesh crosses itself, as CGAL's does_self_intersect answers,
// tested in up to `slabs` slabs at once.
bool orvoSelfIntersectsBySlabs(const OrvoCgalMesh& mesh, int slabs);
