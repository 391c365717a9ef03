/*
 * Hands the same stored groups and lists to the target in both directions, so undo and redo differ
 * only in the target method called.
 */
#include "instances/EditAddSupportsCommand.h"

EditAddSupportsCommand::EditAddSupportsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups,
                                               const SupportListMap& lists)
    : m_target(target), m_groups(groups), m_lists(lists)
{
}

void EditAddSupportsCommand::undo()
{
    m_target->undoEditAddSupports(m_groups, m_lists);
}

void EditAddSupportsCommand::redo()
{
    m_target->redoEditAddSupports(m_groups, m_lists);
}
