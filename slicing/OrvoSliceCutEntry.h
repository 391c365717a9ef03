#pragma once

#include "scene/OrvoEdgeRecord.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

#include <vector>

// One mesh ready to be cut: its vertices already in the slicing frame (world
// coordinates with the z map applied) and its half-edge topology, both held so
// that the run outlives any change of the scene after preprocessing.
struct OrvoSliceCutEntry
{
    QSharedPointer<const QList<QVector3D>> vertices;
    QSharedPointer<const std::vector<OrvoEdgeRecord>> topology;
    // The triangles' winding is mirrored in the world (odd mirror count).
    bool reversed = false;

    qsizetype halfEdgeCount() const { return topology ? qsizetype(topology->size()) : 0; }
};
