#include "instances/EditAddSupportsCommand.h"

EditAddSupportsCommand::EditAddSupportsCommand(OrvoSupportCommandTarget* target, const SupportListMap& parts, const SupportPointMap& points)
    : m_target(target), m_parts(parts), m_points(points)
{
}

void EditAddSupportsCommand::undo()
{
    m_target->undoEditAddSupports(m_parts, m_points);
}

void EditAddSupportsCommand::redo()
{
    m_target->redoEditAddSupports(m_parts, m_points);
}
