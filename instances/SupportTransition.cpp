/*
 * Classifies a support change by comparing one key's groups.
 */
#include "instances/SupportTransition.h"

SupportTransition::Kind SupportTransition::of(const InstanceGroupMap& before, const InstanceGroupMap& after,
                                              OrvoPositionAttitudeTransfrom* key)
{
    const spOrvoGroup g0 = before.value(key);
    const spOrvoGroup g1 = after.value(key);
    if (!g0)
        return g1 ? Gained : None;
    if (!g1)
        return Dropped;
    // Kept means the same group object on both sides; a copy counts as Replaced.
    return g0 == g1 ? Kept : Replaced;
}
