#pragma once

#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoModelInstanceManager.h"

#include <QUndoCommand>

// Toggles one mirror axis of the models; redo and undo make the same toggle.
// A mirror about Z discards the supports, so the command keeps them for undo.
class MirrorInstanceCommand : public QUndoCommand
{
public:
    MirrorInstanceCommand(OrvoModelInstanceManager* manager, const OrvoInstanceRecordList& records, int axis);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const OrvoInstanceRecordList m_records;
    const int m_axis;
    OrvoModelInstanceManager::SupportStateMap m_removedSupports;
};
