/*
 * Copies the triangles near a region into a small mesh of their own and has CGAL test only that
 * mesh for crossings. A cheap box test picks the triangles, so the exact work grows with the
 * region's share of the model and not with the whole.
 */
#include "boolOperation/OrvoLocalSelfIntersection.h"

#include "boolOperation/detail/OrvoCgalMesh.h"
#include "scene/OrvoModelData.h"

#include <CGAL/Polygon_mesh_processing/self_intersections.h>

#include <QHash>

#include <algorithm>

namespace {

// Compares boxes axis by axis; touching counts as meeting. A triangle spanning x 1 to 3 stays in
// for a region that starts at x = 3.
bool orvoTriangleMeetsRegion(const QVector3D& a, const QVector3D& b, const QVector3D& c, const QVector3D& lo,
                             const QVector3D& hi)
{
    for (int axis = 0; axis < 3; ++axis) {
        const float low = std::min({a[axis], b[axis], c[axis]});
        const float high = std::max({a[axis], b[axis], c[axis]});
        if (high < lo[axis] || low > hi[axis])
            return false;
    }
    return true;
}

}  // namespace

bool orvoSelfIntersectsNear(const OrvoModelData& data, const OrvoBoundingBox& region, float margin)
{
    const auto vertices = data.vertexArrayShared();
    const auto indices = data.indexArrayShared();
    if (!vertices || !indices || !region.valid())
        return false;
    const QVector3D grow(margin, margin, margin);
    const QVector3D lo = region.minimum() - grow, hi = region.maximum() + grow;
    OrvoCgalMesh local;
    // Maps the data's indices to local vertices, so that triangles sharing an index share a
    // vertex. CGAL then sees them as neighbours; with separate copies, their common edge would
    // count as an intersection.
    QHash<unsigned int, OrvoCgalMesh::Vertex_index> taken;
    const auto vertexOf = [&](unsigned int index) {
        auto found = taken.constFind(index);
        if (found != taken.constEnd())
            return *found;
        const QVector3D& v = vertices->at(int(index));
        const OrvoCgalMesh::Vertex_index added = local.add_vertex(OrvoCgalPoint(v.x(), v.y(), v.z()));
        taken.insert(index, added);
        return added;
    };
    const int n = int(vertices->size());
    for (int t = 0; t + 2 < indices->size(); t += 3) {
        const unsigned int i = indices->at(t), j = indices->at(t + 1), k = indices->at(t + 2);
        if (int(i) >= n || int(j) >= n || int(k) >= n)
            continue;
        if (!orvoTriangleMeetsRegion(vertices->at(int(i)), vertices->at(int(j)), vertices->at(int(k)), lo, hi))
            continue;
        local.add_face(vertexOf(i), vertexOf(j), vertexOf(k));
    }
    // A single triangle cannot cross itself, so CGAL is asked only from two on.
    return local.number_of_faces() > 1 && CGAL::Polygon_mesh_processing::does_self_intersect(local);
}
