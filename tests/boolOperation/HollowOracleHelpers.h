#pragma once

#include "MeshFileHelpers.h"
#include "boolOperation/HollowIndexedMesh.h"

#include <QVector3D>

#include <vector>

// Fixtures of the hollowing tests and an oracle that measures their results
// with CGAL, apart from the code under test.
namespace HollowOracle {

hollowing::IndexedMesh toHollowMesh(const MeshFileHelpers::IndexedMesh& mesh);
MeshFileHelpers::IndexedMesh toFixtureMesh(const hollowing::IndexedMesh& mesh);
// Both meshes in one, the second's vertices numbered after the first's.
hollowing::IndexedMesh joined(const hollowing::IndexedMesh& a, const hollowing::IndexedMesh& b);
// The closed box from lo to hi with every side cut into n x n squares of two
// triangles, welded, outward.
hollowing::IndexedMesh tessellatedBox(const QVector3D& lo, const QVector3D& hi, int n);

struct Box
{
    QVector3D lo, hi;
};
Box boundsOf(const hollowing::IndexedMesh& mesh);
double signedVolume(const hollowing::IndexedMesh& mesh);
double area(const hollowing::IndexedMesh& mesh);

// Whether the triangles form closed, consistently oriented, manifold shells,
// and how many.
struct Shells
{
    bool closedAndOriented = false;
    int count = 0;
};
Shells shellsOf(const hollowing::IndexedMesh& mesh);

// Distances from points to a surface (CGAL AABB tree).
std::vector<double> distancesTo(const hollowing::IndexedMesh& surface, const std::vector<QVector3D>& points);
// Points spread over a surface by area (fixed seed).
std::vector<QVector3D> samplePoints(const hollowing::IndexedMesh& surface, int count);

struct Spread
{
    double min = 0, median = 0, max = 0;
};
Spread spreadOf(std::vector<double> values);

}  // namespace HollowOracle
