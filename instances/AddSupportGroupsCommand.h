#pragma once

#include "instances/SupportGroupsCommand.h"

// Automatically generated support groups entering the scene.
class AddSupportGroupsCommand : public SupportGroupsCommand
{
public:
    AddSupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups, const SupportListMap& lists);
};
