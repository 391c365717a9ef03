#include "instances/RemoveSupportGroupsCommand.h"

RemoveSupportGroupsCommand::RemoveSupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups, const SupportListMap& lists)
    : m_target(target), m_groups(groups), m_lists(lists)
{
}

void RemoveSupportGroupsCommand::undo()
{
    m_target->redoAddSupportGroups(m_groups, m_lists);
}

void RemoveSupportGroupsCommand::redo()
{
    m_target->undoAddSupportGroups(m_groups, m_lists);
}
