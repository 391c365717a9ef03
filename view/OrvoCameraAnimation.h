#pragma once

#include "scene/OrvoAnimation.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>

class BasicAnimationManager;
class OrvoWorldViewTransfrom;

// The unit quaternion of a matrix's rotation part.
QQuaternion quaternionFromMatrix(const QMatrix4x4& matrix);

// Where a camera move starts or ends.
struct OrvoCameraPose {
    QQuaternion rotation;
    QVector3D position;
    float distance = 0.0f;
};

// Builds and starts the animated camera moves of the tray view: one play-once
// animation of three channels ("position", "rotate", "cameraDistance") aimed
// at the update callback named `targetName()`, keyed now and 0.3 s later.
class OrvoCameraAnimation
{
public:
    static constexpr double MoveSeconds = 0.3;

    // The name of the camera's update callback the channels link to.
    static QString targetName();

    // The picture the camera shows now, read from its whole local matrix.
    static OrvoCameraPose currentPose(const OrvoWorldViewTransfrom& camera, float distance);
    // A preset's rotation: turned angles.z about Z, then angles.x about X (degrees; y unused).
    static QQuaternion presetRotation(const QVector3D& angles);

    static QSharedPointer<OrvoAnimation> build(const OrvoCameraPose& from, const OrvoCameraPose& to,
                                               double startSeconds);

    // Starts a move from the camera's current picture to `to`. The running
    // move, if any, stops where it is and is unregistered, so the new one
    // never drags the picture back; returns the new move.
    static QSharedPointer<OrvoAnimation> moveCamera(BasicAnimationManager& manager,
                                                    const QSharedPointer<OrvoAnimation>& running,
                                                    const OrvoWorldViewTransfrom& camera, float distance,
                                                    const OrvoCameraPose& to, double startSeconds);
};
