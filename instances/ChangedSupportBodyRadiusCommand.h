#pragma once

#include "instances/SupportValueChangeCommand.h"

// Body radius of the edited support parts, each with its own old value.
class ChangedSupportBodyRadiusCommand : public SupportValueChangeCommand
{
public:
    ChangedSupportBodyRadiusCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues);
};
