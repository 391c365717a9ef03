/*
 * Forwards to SupportGroupsCommand with the last argument fixed to true; undo and redo are
 * inherited from there.
 */
#include "instances/AddSupportGroupsCommand.h"

AddSupportGroupsCommand::AddSupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups, const SupportListMap& lists)
    : SupportGroupsCommand(target, groups, lists, true)
{
}
