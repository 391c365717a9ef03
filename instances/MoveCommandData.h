/*
 * Carries both sides of a move, so that one command can reach either from stored values.
 */
#pragma once

#include "instances/TransformCommandMaps.h"

struct MoveCommandData
{
    InstancePositionMap positionsBefore;
    InstancePositionMap positionsAfter;
    InstanceGroupMap groupsBefore;
    InstanceGroupMap groupsAfter;
    InstanceListMap listsBefore;
    InstanceListMap listsAfter;
};
