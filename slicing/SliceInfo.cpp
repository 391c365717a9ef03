/*
 * Puts the slicing result into Qt's run-time type registry, findable by name.
 */
#include "slicing/SliceInfo.h"

void SliceInfo::registerMetaType()
{
    qRegisterMetaType<SliceInfo>("SliceInfo");
}
