/*
 * Supplies the body radius setter and command id to SupportValueChangeCommand, which holds the
 * undo and redo logic for such edits.
 */
#include "instances/ChangedSupportBodyRadiusCommand.h"

#include "instances/SupportCommandIds.h"

ChangedSupportBodyRadiusCommand::ChangedSupportBodyRadiusCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : SupportValueChangeCommand(target, &OrvoSupportCommandTarget::applyBodyRadiusChange, SupportCommandIds::BodyRadius, oldValues, newValues)
{
}
