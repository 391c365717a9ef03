/*
 * Replays a connection record through the target in either direction, or does nothing when the
 * record is null. Given a parent, it is owned and run by that parent.
 */
#include "instances/CustomDragConnectionCommand.h"

CustomDragConnectionCommand::CustomDragConnectionCommand(OrvoSupportCommandTarget* target, const QSharedPointer<const DragConnectionRecord>& record,
                                                         QUndoCommand* parent)
    : QUndoCommand(parent), m_target(target), m_record(record)
{
}

void CustomDragConnectionCommand::undo()
{
    if (m_record)
        m_target->undoDragConnection(*m_record);
}

void CustomDragConnectionCommand::redo()
{
    if (m_record)
        m_target->redoDragConnection(*m_record);
}
