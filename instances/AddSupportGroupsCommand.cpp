#include "instances/AddSupportGroupsCommand.h"

AddSupportGroupsCommand::AddSupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups, const SupportListMap& lists)
    : m_target(target), m_groups(groups), m_lists(lists)
{
}

void AddSupportGroupsCommand::undo()
{
    m_target->undoAddSupportGroups(m_groups, m_lists);
}

void AddSupportGroupsCommand::redo()
{
    m_target->redoAddSupportGroups(m_groups, m_lists);
}
