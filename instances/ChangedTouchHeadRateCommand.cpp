/*
 * Selects applyTouchHeadRateChange and the TouchHeadRate id for the inherited value-change logic;
 * nothing else is added here.
 */
#include "instances/ChangedTouchHeadRateCommand.h"

#include "instances/SupportCommandIds.h"

ChangedTouchHeadRateCommand::ChangedTouchHeadRateCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : SupportValueChangeCommand(target, &OrvoSupportCommandTarget::applyTouchHeadRateChange, SupportCommandIds::TouchHeadRate, oldValues, newValues)
{
}
