/*
 * Binds the shared value-change command to applyHeadLengthChange and the HeadLength id; the base
 * class does the undo and redo work.
 */
#include "instances/ChangedHeadLengthCommand.h"

#include "instances/SupportCommandIds.h"

ChangedHeadLengthCommand::ChangedHeadLengthCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : SupportValueChangeCommand(target, &OrvoSupportCommandTarget::applyHeadLengthChange, SupportCommandIds::HeadLength, oldValues, newValues)
{
}
