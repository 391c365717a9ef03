#pragma once

#include "instances/SupportGroupsCommand.h"

// Whole support groups of models leaving the scene.
class RemoveSupportGroupsCommand : public SupportGroupsCommand
{
public:
    RemoveSupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups, const SupportListMap& lists);
};
