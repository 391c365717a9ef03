/*
 * Passes false for entering, so redo takes the groups out and undo puts them back.
 */
#include "instances/RemoveSupportGroupsCommand.h"

RemoveSupportGroupsCommand::RemoveSupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups, const SupportListMap& lists)
    : SupportGroupsCommand(target, groups, lists, false)
{
}
