/*
 * Passes one attach record to the target for undo and redo. The shared pointer keeps the record
 * alive with the command, and a null record makes both directions do nothing.
 */
#include "instances/CustomDragAttachSupportCommand.h"

CustomDragAttachSupportCommand::CustomDragAttachSupportCommand(OrvoSupportCommandTarget* target, const QSharedPointer<const DragAttachRecord>& record,
                                                               QUndoCommand* parent)
    : QUndoCommand(parent), m_target(target), m_record(record)
{
}

void CustomDragAttachSupportCommand::undo()
{
    if (m_record)
        m_target->undoDragAttachSupport(*m_record);
}

void CustomDragAttachSupportCommand::redo()
{
    if (m_record)
        m_target->redoDragAttachSupport(*m_record);
}
