/*
 * Redo collects the supports before it mirrors; undo hands them back with the second toggle and
 * then empties the map, so the next redo gathers them afresh.
 */
#include "instances/MirrorInstanceCommand.h"

MirrorInstanceCommand::MirrorInstanceCommand(OrvoModelInstanceManager* manager,
                                             const OrvoInstanceRecordList& records, int axis)
    : m_manager(manager), m_records(records), m_axis(axis)
{
}

void MirrorInstanceCommand::undo()
{
    m_manager->mirrorInstances(m_records, m_axis, m_removedSupports);
    m_removedSupports.clear();
}

void MirrorInstanceCommand::redo()
{
    m_removedSupports.clear();
    // The lookup has to come before mirrorInstances, while the supports still exist; a model
    // without a group gets no entry.
    if (m_axis == 4) {
        for (const auto& record : m_records) {
            spOrvoGroup group;
            spSupportInstanceList list;
            m_manager->supportsOfInstance(record->instance.data(), group, list);
            if (group)
                m_removedSupports.insert(record->instance.data(), qMakePair(group, list));
        }
    }
    m_manager->mirrorInstances(m_records, m_axis);
}
