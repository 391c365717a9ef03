#pragma once

#include "instances/TransformCommandMaps.h"

// What a transform command does with one model's supports, from its support
// group before and after the edit.
class SupportTransition
{
public:
    enum Kind { None, Dropped, Kept, Replaced, Gained };

    // A key missing from a map counts as a null group; the maps are not changed.
    static Kind of(const InstanceGroupMap& before, const InstanceGroupMap& after,
                   OrvoPositionAttitudeTransfrom* key);
};
