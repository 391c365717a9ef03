#pragma once

#include "instances/SupportValueChangeCommand.h"

// Head length of the edited support parts, each with its own old value.
class ChangedHeadLengthCommand : public SupportValueChangeCommand
{
public:
    ChangedHeadLengthCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues);
};
