#pragma once

#include "scene/OrvoEdgeRecord.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

#include <cstdint>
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
    // Where the shells of one mesh differ (an inside-out shell beside a right
    // one): one flag per triangle that replaces `reversed`. Empty otherwise.
    QSharedPointer<const std::vector<std::uint8_t>> reversedTriangles;

    qsizetype halfEdgeCount() const { return topology ? qsizetype(topology->size()) : 0; }

    // Whether the triangle of half-edge h is read with reversed winding.
    bool reversesAt(int h) const
    {
        if (!reversedTriangles)
            return reversed;
        const std::size_t t = std::size_t(h) / 3;
        return t < reversedTriangles->size() ? (*reversedTriangles)[t] != 0 : reversed;
    }
};
