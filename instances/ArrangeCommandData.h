/*
 * Carries poses, support groups and support lists from both sides of an arrangement, so it can be
 * replayed either way.
 */
#pragma once

#include "instances/TransformCommandMaps.h"

struct ArrangeCommandData
{
    InstancePoseMap posesBefore;
    InstancePoseMap posesAfter;
    InstanceGroupMap groupsBefore;
    InstanceGroupMap groupsAfter;
    InstanceListMap listsBefore;
    InstanceListMap listsAfter;
};
