#pragma once

#include "instances/SupportValueChangeCommand.h"

// Touch-point size of the edited support parts, each with its own old value.
class ChangedSupportTouchPointCommand : public SupportValueChangeCommand
{
public:
    ChangedSupportTouchPointCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues);
};
