#pragma once

#include "MeshFileHelpers.h"
#include "instances/ArrangeSnapshot.h"
#include "instances/OrvoBedArrangement.h"

#include <QSizeF>
#include <QString>

#include <vector>

class OrvoModelInstance;

// Fixtures and oracles of the arrangement tests and benchmark.
namespace ArrangeTest {

// Three corner normals a triangle, from each triangle's corners.
QList<QVector3D> cornerNormals(const MeshFileHelpers::IndexedMesh& mesh);
// The mesh as the arrange job sees it, under the given pose. The instance
// pointer is only a key; give distinct ones for distinct models.
ArrangeSnapshot snapshotOf(const MeshFileHelpers::IndexedMesh& mesh, OrvoModelInstance* key,
                           const QVector3D& position = QVector3D(), const QQuaternion& rotation = QQuaternion(),
                           const QVector3D& scale = QVector3D(1, 1, 1), int mirrorFlags = 0);
// `count` snapshots of one mesh with keys 1, 2, ... (never dereferenced).
ArrangeSnapshotList copiesOf(const MeshFileHelpers::IndexedMesh& mesh, int count);
// The key of copy i of copiesOf.
OrvoModelInstance* copyKey(int i);

// The poses the models stand at, as a result that moves none.
OrvoBedArrangement::ResultMap posesOf(const ArrangeSnapshotList& entries);

// The outline of the model placed at its pose of the result (or where it
// stands, when the result leaves it out), in tray millimetres.
QList<QPointF> placedOutline(const ArrangeSnapshot& entry, const OrvoBedArrangement::ResultMap& result);

struct OracleReport
{
    double smallestGap = 1e300;  // between any two placed outlines, mm
    int outsideBed = 0;          // placed outlines not within the bed
    int placed = 0;              // models the result moved onto the bed
    QString worst;               // the closest pair, for messages
};
// Every pair of outlines that the result puts on the bed, measured by
// Boost.Geometry; models the result leaves out or puts beside the bed are
// not counted.
OracleReport checkPlacement(const ArrangeSnapshotList& entries, const OrvoBedArrangement::ResultMap& result,
                            const QSizeF& bed);

// How many of the boxes (width x depth, mm) a shelf packing in the given
// order puts on the bed with the spacing between them and to the bed's edge
// as the arranger keeps it: rows from the front, each as deep as its deepest box.
int shelfPackCount(const std::vector<QSizeF>& boxes, const QSizeF& bed, double spacing);
// The width x depth of each model's footprint.
std::vector<QSizeF> footprintSizes(const ArrangeSnapshotList& entries);

}  // namespace ArrangeTest
