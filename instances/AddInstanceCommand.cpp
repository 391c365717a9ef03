/*
 * Undo step for adding models: redo hands the stored records to the manager, and undo hands the
 * same records back for removal.
 */
#include "instances/AddInstanceCommand.h"

#include "instances/OrvoModelInstanceManager.h"

AddInstanceCommand::AddInstanceCommand(OrvoModelInstanceManager* manager, const OrvoInstanceRecordList& records)
    : m_manager(manager), m_records(records)
{
}

void AddInstanceCommand::undo()
{
    m_manager->removeInstances(m_records);
}

void AddInstanceCommand::redo()
{
    m_manager->addInstances(m_records);
}
