#pragma once

#include "instances/TransformCommandMaps.h"

struct RotateCommandData
{
    InstanceRotationMap rotationsBefore;
    InstanceRotationMap rotationsAfter;
    InstanceGroupMap groupsBefore;
    InstanceGroupMap groupsAfter;
    InstanceListMap listsBefore;
    InstanceListMap listsAfter;
    // Positions as they were when the command was built, before redo could
    // drop the models onto the tray.
    InstancePositionMap positionsToRestore;
};
