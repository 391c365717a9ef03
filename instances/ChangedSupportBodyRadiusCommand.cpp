#include "instances/ChangedSupportBodyRadiusCommand.h"

ChangedSupportBodyRadiusCommand::ChangedSupportBodyRadiusCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : SupportValueChangeCommand(target, &OrvoSupportCommandTarget::applyBodyRadiusChange, oldValues, newValues)
{
}
