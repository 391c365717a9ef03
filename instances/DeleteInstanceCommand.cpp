/*
 * Takes models off the tray and brings them back from the same records, remembering on the way out
 * which of them were hidden.
 */
#include "instances/DeleteInstanceCommand.h"

#include "instances/OrvoModelInstanceManager.h"

DeleteInstanceCommand::DeleteInstanceCommand(OrvoModelInstanceManager* manager,
                                             const OrvoInstanceRecordList& records)
    : m_manager(manager), m_records(records)
{
}

void DeleteInstanceCommand::undo()
{
    m_manager->addInstances(m_records);
    // Hiding comes second, as the records have to be back with the manager first.
    if (!m_wereHidden.isEmpty())
        m_manager->hideInstances(m_wereHidden);
}

void DeleteInstanceCommand::redo()
{
    // Gathered afresh on every redo, since visibility may have changed since the last one, and
    // before the removal below.
    m_wereHidden.clear();
    const OrvoInstanceRecordList& hidden = m_manager->hiddenRecords();
    for (const auto& record : m_records) {
        if (hidden.contains(record) && !m_wereHidden.contains(record))
            m_wereHidden.append(record);
    }
    m_manager->removeInstances(m_records);
}
