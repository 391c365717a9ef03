#pragma once

#include "instances/InstancePose.h"
#include "instances/OrvoSupportTypes.h"

#include <QMap>
#include <QQuaternion>
#include <QVector3D>

class OrvoPositionAttitudeTransfrom;

// Payload maps of the transform commands, keyed by the model's transform node.
using InstancePositionMap = QMap<OrvoPositionAttitudeTransfrom*, QVector3D>;
using InstanceRotationMap = QMap<OrvoPositionAttitudeTransfrom*, QQuaternion>;
using InstancePoseMap = QMap<OrvoPositionAttitudeTransfrom*, InstancePose>;
using InstanceGroupMap = QMap<OrvoPositionAttitudeTransfrom*, spOrvoGroup>;
using InstanceListMap = QMap<OrvoPositionAttitudeTransfrom*, spSupportInstanceList>;
