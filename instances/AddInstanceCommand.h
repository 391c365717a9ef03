/*
 * Declares an undo step that keeps its own list of records but borrows the manager, which
 * therefore has to outlive the command.
 */
#pragma once

#include "instances/OrvoInstanceRecord.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Models entering the tray.
class AddInstanceCommand : public QUndoCommand
{
public:
    AddInstanceCommand(OrvoModelInstanceManager* manager, const OrvoInstanceRecordList& records);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const OrvoInstanceRecordList m_records;
};
