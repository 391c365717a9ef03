#pragma once

#include "MeshFileHelpers.h"

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportInstance.h"

#include <QMatrix4x4>
#include <QVector2D>
#include <QSharedPointer>

class OrvoWorldView;

namespace pickfixture {

// A mesh over the indexed lists prepared as the loader leaves it: one face
// normal per triangle corner, pick colours, picked flags and edge topology.
// Without topology for meshes that are only picked.
spOrvoModelData preparedMesh(const MeshFileHelpers::IndexedMesh& mesh, bool withTopology = true);
QSharedPointer<OrvoModelInstance> instanceOf(const MeshFileHelpers::IndexedMesh& mesh, bool withTopology = true);
// A support part of the kind (its record's type) over the box [lo, hi].
QSharedPointer<OrvoSupportInstance> supportPart(const QVector3D& lo, const QVector3D& hi, int kind);

// A closed prism: the outline (counter-clockwise seen from above) at every
// ring height (at least two), side quads split corner to corner, capped at
// the lowest and highest ring with a fan about the origin.
MeshFileHelpers::IndexedMesh prismMesh(const QList<QVector2D>& outline, const QList<float>& rings);
// The prism over a regular polygon of `segments` corners on the circle.
MeshFileHelpers::IndexedMesh cylinderMesh(float radius, int segments, const QList<float>& rings);
// The cylinder's sides without the side quad number `gap` (an open edge on
// either side of it), no caps.
MeshFileHelpers::IndexedMesh openTubeMesh(float radius, int segments, float height, int gap);

// A side view for the visitors: pixel (x, y) looks along +y at scene (x, z),
// depth 0 at y = -100 and 1 at y = 100.
QMatrix4x4 sideWindowMatrix();

// Runs the event loop until every model mesh of the view's scene has its ray
// tree, or the time is up.
bool waitForRayTrees(OrvoWorldView& view, int milliseconds = 30000);

}  // namespace pickfixture
