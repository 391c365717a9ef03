#pragma once

#include "instances/OrvoInstanceRecord.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Models taken off the tray. The records keep instances and supports alive, so
// undo brings back the very same objects, hidden again if they were hidden.
class DeleteInstanceCommand : public QUndoCommand
{
public:
    DeleteInstanceCommand(OrvoModelInstanceManager* manager, const OrvoInstanceRecordList& records);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const OrvoInstanceRecordList m_records;
    OrvoInstanceRecordList m_wereHidden;
};
