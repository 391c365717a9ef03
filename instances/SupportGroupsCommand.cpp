/*
 * Adds or removes whole support groups through the target, with one flag choosing the direction.
 * When it is true redo adds and undo removes; when it is false the two swap, so a subclass just
 * picks the flag.
 */
#include "instances/SupportGroupsCommand.h"

SupportGroupsCommand::SupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups,
                                           const SupportListMap& lists, bool entering)
    : m_target(target), m_groups(groups), m_lists(lists), m_entering(entering)
{
}

void SupportGroupsCommand::undo()
{
    if (m_entering)
        remove();
    else
        add();
}

void SupportGroupsCommand::redo()
{
    if (m_entering)
        add();
    else
        remove();
}

void SupportGroupsCommand::add() const
{
    m_target->redoAddSupportGroups(m_groups, m_lists);
}

void SupportGroupsCommand::remove() const
{
    m_target->undoAddSupportGroups(m_groups, m_lists);
}
