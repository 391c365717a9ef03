#include "instances/ChangedSupportTouchPointCommand.h"

ChangedSupportTouchPointCommand::ChangedSupportTouchPointCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : SupportValueChangeCommand(target, &OrvoSupportCommandTarget::applyTouchPointChange, oldValues, newValues)
{
}
