#pragma once

// OpenVDB is heavy to compile: only the engine and its tests include this.
#include "boolOperation/HollowIndexedMesh.h"

#include <openvdb/openvdb.h>

#include <functional>
#include <vector>

namespace hollowing {

// Metadata by which a grid remembers the voxel scale its points were taken at.
inline constexpr const char* kVoxelScaleKey = "voxel_scale";

// OpenVDB's view of an IndexedMesh: each point in index space is the vertex
// times the voxel scale.
class TriangleMeshDataAdapter
{
public:
    TriangleMeshDataAdapter(const IndexedMesh& mesh, double voxelScale) : m_mesh(mesh), m_scale(voxelScale) {}

    std::size_t polygonCount() const { return m_mesh.faces.size(); }
    std::size_t pointCount() const { return m_mesh.vertices.size(); }
    std::size_t vertexCount(std::size_t) const { return 3; }
    void getIndexSpacePoint(std::size_t n, std::size_t v, openvdb::Vec3d& pos) const
    {
        const IndexedMesh::Vertex& p = m_mesh.vertices[std::size_t(m_mesh.faces[n][v])];
        pos = openvdb::Vec3d(p[0], p[1], p[2]) * m_scale;
    }

private:
    const IndexedMesh& m_mesh;
    double m_scale;
};

// Converts the parts of positive volume one by one and unites them; a mesh
// without such a part is converted whole. Records the voxel scale on the grid.
// Null when nothing could be converted or the controller stopped it.
openvdb::FloatGrid::Ptr meshToLevelSet(const IndexedMesh& mesh, const openvdb::math::Transform& transform,
                                       double voxelScale, float exteriorBand, float interiorBand, int flags,
                                       const std::function<bool()>& stop = {});

// The level set rebuilt at the iso value, with the source's metadata.
openvdb::FloatGrid::Ptr rebuildLevelSet(const openvdb::FloatGrid& grid, float iso, float exteriorBand,
                                        float interiorBand, const std::function<bool()>& stop = {});

// The iso surface in model units (points divided by the grid's voxel scale);
// quads split along q0-q2.
IndexedMesh levelSetToMesh(const openvdb::FloatGrid& grid, double iso, double adaptivity, bool relaxDisoriented);

// The triangles of extracted points, triangles and quads, each quad as
// (q0, q1, q2) and (q2, q3, q0).
IndexedMesh meshFromPolygons(const std::vector<openvdb::Vec3s>& points, const std::vector<openvdb::Vec3I>& triangles,
                             const std::vector<openvdb::Vec4I>& quads, float scale);

}  // namespace hollowing
