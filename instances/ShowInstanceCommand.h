/*
 * Holds an undoable step over a stored list of records.
 */
#pragma once

#include "instances/OrvoInstanceRecord.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Hidden models shown again.
class ShowInstanceCommand : public QUndoCommand
{
public:
    ShowInstanceCommand(OrvoModelInstanceManager* manager, const OrvoInstanceRecordList& records);
    void undo() override;
    void redo() override;

private:
    // Called without a null check, so the manager must outlive this command.
    OrvoModelInstanceManager* const m_manager;
    const OrvoInstanceRecordList m_records;
};
