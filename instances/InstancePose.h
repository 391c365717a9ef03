#pragma once

#include <QQuaternion>
#include <QVector3D>

// Position and rotation of one model, as the arranger sets them.
struct InstancePose
{
    QVector3D position;
    QQuaternion rotation;
};
