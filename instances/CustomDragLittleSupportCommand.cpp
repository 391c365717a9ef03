/*
 * Keeps the list of drawn parts and passes it unchanged to the target, which does the actual work
 * in both directions.
 */
#include "instances/CustomDragLittleSupportCommand.h"

CustomDragLittleSupportCommand::CustomDragLittleSupportCommand(OrvoSupportCommandTarget* target, const spSupportInstanceList& parts, QUndoCommand* parent)
    : QUndoCommand(parent), m_target(target), m_parts(parts)
{
}

void CustomDragLittleSupportCommand::undo()
{
    m_target->undoDragLittleSupport(m_parts);
}

void CustomDragLittleSupportCommand::redo()
{
    m_target->redoDragLittleSupport(m_parts);
}
