#pragma once

#include "instances/TransformCommandMaps.h"

// Scales are the node's own: a unit switch is already folded into scalesAfter,
// and the units maps give each model's unit factor and name back with them.
struct ScaleCommandData
{
    InstancePositionMap scalesBefore;
    InstancePositionMap scalesAfter;
    InstanceUnitMap unitsBefore;
    InstanceUnitMap unitsAfter;
    InstanceGroupMap groupsBefore;
    InstanceGroupMap groupsAfter;
    InstanceListMap listsBefore;
    InstanceListMap listsAfter;
    InstancePositionMap positionsToRestore;
    float percentBefore = 1.0f;
    float percentAfter = 1.0f;
};
