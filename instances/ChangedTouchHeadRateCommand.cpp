#include "instances/ChangedTouchHeadRateCommand.h"

ChangedTouchHeadRateCommand::ChangedTouchHeadRateCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : SupportValueChangeCommand(target, &OrvoSupportCommandTarget::applyTouchHeadRateChange, oldValues, newValues)
{
}
