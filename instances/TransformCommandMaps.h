#pragma once

#include "instances/InstancePose.h"
#include "instances/OrvoSupportTypes.h"

#include <QMap>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

class OrvoPositionAttitudeTransfrom;

// Payload maps of the transform commands, keyed by the model's transform node.
using InstancePositionMap = QMap<OrvoPositionAttitudeTransfrom*, QVector3D>;
using InstanceRotationMap = QMap<OrvoPositionAttitudeTransfrom*, QQuaternion>;
using InstancePoseMap = QMap<OrvoPositionAttitudeTransfrom*, InstancePose>;
using InstanceGroupMap = QMap<OrvoPositionAttitudeTransfrom*, spOrvoGroup>;
using InstanceListMap = QMap<OrvoPositionAttitudeTransfrom*, spSupportInstanceList>;

// A model's length unit: the factor its next scale applies and the unit's name.
struct InstanceUnit
{
    float factor = 1.0f;
    QString name;
};
using InstanceUnitMap = QMap<OrvoPositionAttitudeTransfrom*, InstanceUnit>;
