/*
 * Ties a value change to applyTouchPointChange and the TouchPoint id, leaving undo and redo to the
 * common base class.
 */
#include "instances/ChangedSupportTouchPointCommand.h"

#include "instances/SupportCommandIds.h"

ChangedSupportTouchPointCommand::ChangedSupportTouchPointCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : SupportValueChangeCommand(target, &OrvoSupportCommandTarget::applyTouchPointChange, SupportCommandIds::TouchPoint, oldValues, newValues)
{
}
