#pragma once

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "slicing/OrvoSliceCutEntry.h"

#include <QList>
#include <QPointF>
#include <QVector3D>

#include <array>
#include <functional>
#include <vector>

// Indexed meshes for the slicing tests and benchmarks, with the half-edge
// topology the loader would build.
namespace SlicingMeshes {

struct IndexedMesh
{
    QList<QVector3D> vertices;
    QList<unsigned int> indices;  // three per triangle, counter-clockwise seen from outside

    void addQuad(unsigned int a, unsigned int b, unsigned int c, unsigned int d);
    void translate(const QVector3D& offset);
    void scale(const QVector3D& factors);
    float minZ() const;
    // Moves the mesh so that its lowest point lies on z = 0.
    void dropToTray();
    int triangleCount() const { return int(indices.size() / 3); }
    // Every triangle's corners.
    std::vector<std::array<QVector3D, 3>> triangles() const;
};

IndexedMesh box(const QVector3D& lo, const QVector3D& hi);
// A convex counter-clockwise outline extruded from zLo to zHi.
IndexedMesh prism(const QList<QPointF>& outline, float zLo, float zHi);
// A square block with a square hole through it along z.
IndexedMesh boxWithHole(float outerHalf, float innerHalf, float zLo, float zHi);
// Two square pyramids base to base: the four middle corners at zMiddle.
IndexedMesh octahedron(float half, float zLo, float zMiddle, float zHi);
// A closed sphere of latitude lines (poles included) by segments, radius
// r(theta, phi) around the origin.
IndexedMesh sphere(int latitudes, int segments, const std::function<float(double theta, double phi)>& radius);
// The benchmark's bumpy sphere: 30 x (1 + 0.03 sin 9 theta cos 7 phi) mm.
IndexedMesh bumpySphere(int latitudes, int segments);
IndexedMesh torus(float major, float minor, int around, int tube);
// Leaves out the given triangles (by index), opening the surface.
IndexedMesh withoutTriangles(const IndexedMesh& mesh, const QList<int>& triangles);

QSharedPointer<std::vector<OrvoEdgeRecord>> topologyOf(const IndexedMesh& mesh);
spOrvoModelData modelData(const IndexedMesh& mesh);
QSharedPointer<OrvoModelInstance> instance(const IndexedMesh& mesh, int mirrorFlags = 0);
// The mesh as a cut entry in its own coordinates.
OrvoSliceCutEntry entry(const IndexedMesh& mesh, bool reversed = false);

}  // namespace SlicingMeshes
