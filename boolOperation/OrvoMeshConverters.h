// Model data to and from the geometry kernel's surface mesh, and the border
// passes that close an open scan into a flat base. Synchronous, touching no
// shared state; the worker argument some of them take is not read.
#pragma once

#include "boolOperation/detail/OrvoCgalMesh.h"

#include <QList>
#include <QMatrix4x4>
#include <QVector3D>

#include <cstdint>
#include <vector>

class OrvoModelData;
class OrvoModelDataToOffFormat;

// The mesh receives the repaired, oriented soup of the model mapped through
// the matrix. False, with the mesh emptied, for unusable model data.
bool modelDataToPolygonSoupMesh(const OrvoModelData& data, OrvoCgalMesh& mesh, const QMatrix4x4& matrix);

// The mesh receives the model in its own coordinates, each triangle added
// as a face; a triangle the mesh rejects is dropped. False, with the mesh
// emptied, for unusable model data.
bool modelDataToSurfaceMesh(const OrvoModelData& data, OrvoCgalMesh& mesh);

// Replaces the model data's vertex, index and picked lists by the mesh's
// live elements, renumbered without gaps.
void surfaceMeshToDrawable(const OrvoCgalMesh& mesh, OrvoModelData& data);

// Rebuilds the mesh from its cleaned soup, writes it into the model data and
// closes its longest open border down to a flat base at
// cutZ - drop - baseHeight (the bottom ring stays open). False when the mesh
// has no open border.
bool surfaceMeshToModelData(OrvoModelDataToOffFormat* worker, OrvoCgalMesh& mesh, OrvoModelData& data, float cutZ,
                            float baseHeight, bool unused, QVector3D* normal, int drop, int step);

// The two halves of the above. The first merges duplicate polygons, rebuilds
// the mesh from the cleaned soup and writes it into the model data; the
// second closes the longest open border of the mesh, which the model data
// holds, down to the base (false when there is none).
void soupToScanMesh(std::vector<OrvoCgalPoint>& points, std::vector<std::vector<std::size_t>>& polygons,
                    OrvoCgalMesh& mesh, OrvoModelData& data);
bool closeLongestBorderToBase(OrvoModelDataToOffFormat* worker, const OrvoCgalMesh& mesh, OrvoModelData& data,
                              float cutZ, float baseHeight, bool unused, QVector3D* normal, int drop, int step);

// An inner ring sampled along the border loop, one step of planar length
// apart, lowered by drop, with the triangles that join it to the loop.
// Leaves every list as it was for a loop too short to take one ring point.
void closeBorderLoopPass(OrvoModelDataToOffFormat* worker, const OrvoCgalMesh& mesh, bool unused,
                         QList<QVector3D>& newVertices, QList<unsigned int>& newIndices, std::vector<int>& nextRing,
                         const std::vector<int>& loop, int base, int step, int drop, const QVector3D* normal);

// A wall of two triangles per loop edge down to a ring lowered by offset
// (lower) or at flatZ.
void extrudeBorderToBase(OrvoModelDataToOffFormat* worker, const QList<QVector3D>& modelVertices,
                         QList<QVector3D>& newVertices, QList<unsigned int>& newIndices, std::vector<int>& nextRing,
                         const std::vector<int>& loop, int base, int offset, bool lower, float flatZ);

// The vertex indices of the mesh's longest border loop in walking order,
// against the direction of its border halfedges. False when the mesh has no
// border, or the walk does not close within a million steps.
bool findLongestBorderLoop(OrvoModelDataToOffFormat* worker, const OrvoCgalMesh& mesh, std::vector<int>& out);

// When the mesh intersects itself: removes one face of every intersecting
// pair and fills every hole that leaves. A mesh without self-intersections
// is left as it is, holes included.
void removeSelfIntersectionsAndFillHoles(OrvoModelDataToOffFormat* worker, OrvoCgalMesh& mesh);
