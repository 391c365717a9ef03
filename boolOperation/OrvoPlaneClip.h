// CGAL's clip of a surface mesh by a plane, which keeps the side opposite
// the plane's normal.  One instance for the plane cuts and for the tests
// that compare other cuts with it: each instance of the clip is more than a
// minute of compile time.
#pragma once

#include "boolOperation/detail/OrvoCgalMesh.h"

// As CGAL's clip with its clip_volume and throw_on_self_intersection
// parameters; false when the clip says it failed.  Throws as CGAL does for a
// self-intersecting mesh when asked to.
bool orvoClipByPlane(OrvoCgalMesh& mesh, const OrvoCgalKernel::Plane_3& plane, bool clipVolume,
                     bool throwOnSelfIntersection);
