#include "instances/ChangedHeadLengthCommand.h"

ChangedHeadLengthCommand::ChangedHeadLengthCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : SupportValueChangeCommand(target, &OrvoSupportCommandTarget::applyHeadLengthChange, oldValues, newValues)
{
}
