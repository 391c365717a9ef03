#pragma once

#include "instances/TransformCommandMaps.h"

struct ScaleCommandData
{
    InstancePositionMap scalesBefore;
    InstancePositionMap scalesAfter;
    InstanceGroupMap groupsBefore;
    InstanceGroupMap groupsAfter;
    InstanceListMap listsBefore;
    InstanceListMap listsAfter;
    InstancePositionMap positionsToRestore;
    float percentBefore = 1.0f;
    float percentAfter = 1.0f;
};
