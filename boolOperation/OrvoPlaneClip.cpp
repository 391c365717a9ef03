/*
 * Instantiates CGAL's plane clip for the whole program; the mesh is cut in place and both flags
 * pass through unchanged.
 */
#include "boolOperation/OrvoPlaneClip.h"

#include <CGAL/Polygon_mesh_processing/clip.h>

bool orvoClipByPlane(OrvoCgalMesh& mesh, const OrvoCgalKernel::Plane_3& plane, bool clipVolume,
                     bool throwOnSelfIntersection)
{
    return CGAL::Polygon_mesh_processing::clip(
        mesh, plane,
        CGAL::parameters::clip_volume(clipVolume).throw_on_self_intersection(throwOnSelfIntersection));
}
