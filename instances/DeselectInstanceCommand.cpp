/*
 * Deselects the given models, while undo restores the whole earlier selection rather than
 * reselecting just those records.
 */
#include "instances/DeselectInstanceCommand.h"

#include "instances/OrvoModelInstanceManager.h"

DeselectInstanceCommand::DeselectInstanceCommand(OrvoModelInstanceManager* manager,
                                                 const OrvoInstanceRecordList& records)
    : m_manager(manager), m_records(records)
{
}

void DeselectInstanceCommand::undo()
{
    m_manager->selectInstances(m_selectionBefore);
}

void DeselectInstanceCommand::redo()
{
    // Has to be read before deselecting. Undo relies on it, so redo must run first, as QUndoStack
    // does on push.
    m_selectionBefore = m_manager->selectedRecords();
    m_manager->deselectInstances(m_records);
}
