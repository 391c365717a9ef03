#pragma once

#include "MeshFileHelpers.h"

#include <QString>

#include <vector>

// The shapes the support-generation tests and benchmarks run on, as closed,
// outward-facing meshes in millimetres.
namespace SupportShapes {

using MeshFileHelpers::IndexedMesh;

// A torus lying flat (axis along z).
IndexedMesh torus(float major, float minor, int around, int tube);
// A T: a stem of width 2 stemHalf and height stemHeight under a slab of width
// 2 slabHalf and thickness slabThickness, extruded depth along y.
IndexedMesh tSlab(float stemHalf, float stemHeight, float slabHalf, float slabThickness, float depth);
// A square pyramid on its apex: base of half width `half` at z = height.
IndexedMesh invertedPyramid(float half, float height);
// A closed box with a closed cavity, the cavity's walls facing into it.
IndexedMesh hollowBox(float outerHalf, float wall);
// A sphere of radius r with radial bumps, about `facets` triangles.
IndexedMesh bumpyShape(int facets, float r);
// A flat plate of size x by y and thickness thick, centred on the origin.
IndexedMesh plate(float x, float y, float thick);

// The same mesh with every triangle reversed.
IndexedMesh reversed(const IndexedMesh& mesh);
// Six times the enclosed volume (positive for outward faces).
double signedVolume6(const IndexedMesh& mesh);

}  // namespace SupportShapes
