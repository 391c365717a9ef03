#pragma once

#include "instances/InstancePose.h"

#include <QList>
#include <QMatrix4x4>
#include <QQuaternion>
#include <QSharedPointer>
#include <QVector3D>

class OrvoModelInstance;
class OrvoModelInstanceManager;

// What the arrange job knows of one model: its pose and the mesh lists it
// shows, taken on the GUI thread. The job works on these alone, so the scene
// the GUI draws is never written from the worker thread.
struct ArrangeSnapshot
{
    // Identifies the model in the result; never dereferenced off the GUI thread.
    OrvoModelInstance* instance = nullptr;
    QVector3D position;
    QQuaternion rotation;
    QVector3D scale{1.0f, 1.0f, 1.0f};
    int mirrorFlags = 0;
    QSharedPointer<const QList<QVector3D>> vertices;
    // Three corner normals a triangle, in mesh coordinates.
    QSharedPointer<const QList<QVector3D>> normals;

    InstancePose pose() const { return {position, rotation}; }
    // Mirror x rotation x scale: the model's transform without its position.
    QMatrix4x4 linearPart() const;
    // linearPart with the position in front.
    QMatrix4x4 localToWorld() const;

    // Moves the model vertically so that its lowest vertex rests on z = 0.
    void dropToFloor();

    // The placed model as it stands now, over its first mesh.
    static ArrangeSnapshot of(OrvoModelInstance& instance);
    // Every model shown on the tray, in the manager's record order; hidden
    // models take no part.
    static QList<ArrangeSnapshot> ofScene(const OrvoModelInstanceManager& manager);
};

using ArrangeSnapshotList = QList<ArrangeSnapshot>;
