/*
 * Forwards a deletion record to the target, undo to restore and redo to delete again; with a null
 * record neither does anything.
 */
#include "instances/DeleteSupportInstanceCommand.h"

DeleteSupportInstanceCommand::DeleteSupportInstanceCommand(OrvoSupportCommandTarget* target, const QSharedPointer<const SupportDeletionRecord>& record)
    : m_target(target), m_record(record)
{
}

void DeleteSupportInstanceCommand::undo()
{
    if (m_record)
        m_target->undoDeleteSupportInstances(*m_record);
}

void DeleteSupportInstanceCommand::redo()
{
    if (m_record)
        m_target->redoDeleteSupportInstances(*m_record);
}
