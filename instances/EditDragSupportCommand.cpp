/*
 * Passes one shared drag record to the target in either direction; with a null record both undo
 * and redo do nothing.
 */
#include "instances/EditDragSupportCommand.h"

EditDragSupportCommand::EditDragSupportCommand(OrvoSupportCommandTarget* target, const QSharedPointer<const EditDragRecord>& record)
    : m_target(target), m_record(record)
{
}

void EditDragSupportCommand::undo()
{
    if (m_record)
        m_target->undoEditDragSupport(*m_record);
}

void EditDragSupportCommand::redo()
{
    if (m_record)
        m_target->redoEditDragSupport(*m_record);
}
