/*
 * Redo hides the recorded models and undo shows the same list; QUndoStack calls redo on push, so
 * the constructor hides nothing.
 */
#include "instances/HideInstanceCommand.h"

#include "instances/OrvoModelInstanceManager.h"

HideInstanceCommand::HideInstanceCommand(OrvoModelInstanceManager* manager, const OrvoInstanceRecordList& records)
    : m_manager(manager), m_records(records)
{
}

void HideInstanceCommand::undo()
{
    m_manager->showInstances(m_records);
}

void HideInstanceCommand::redo()
{
    m_manager->hideInstances(m_records);
}
