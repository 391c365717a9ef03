#pragma once

#include "instances/SupportValueChangeCommand.h"

// Head rate of the edited support parts, each with its own old value.
class ChangedTouchHeadRateCommand : public SupportValueChangeCommand
{
public:
    ChangedTouchHeadRateCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues);
};
