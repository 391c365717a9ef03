/*
 * Hands the same stored parts to the target's detach methods. Under a parent command, Qt redoes
 * children in order and undoes them in reverse.
 */
#include "instances/CustomDragDettachModelCommand.h"

CustomDragDettachModelCommand::CustomDragDettachModelCommand(OrvoSupportCommandTarget* target, const spSupportInstanceList& parts, QUndoCommand* parent)
    : QUndoCommand(parent), m_target(target), m_parts(parts)
{
}

void CustomDragDettachModelCommand::undo()
{
    m_target->undoDragDettachModel(m_parts);
}

void CustomDragDettachModelCommand::redo()
{
    m_target->redoDragDettachModel(m_parts);
}
