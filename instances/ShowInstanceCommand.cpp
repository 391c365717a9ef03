/*
 * Shows the stored records on redo and hides the same ones on undo, both through the manager.
 */
#include "instances/ShowInstanceCommand.h"

#include "instances/OrvoModelInstanceManager.h"

ShowInstanceCommand::ShowInstanceCommand(OrvoModelInstanceManager* manager, const OrvoInstanceRecordList& records)
    : m_manager(manager), m_records(records)
{
}

void ShowInstanceCommand::undo()
{
    m_manager->hideInstances(m_records);
}

void ShowInstanceCommand::redo()
{
    m_manager->showInstances(m_records);
}
