#pragma once

#include "instances/OrvoInstanceRecord.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Models hidden from the tray; they stay placed and selected.
class HideInstanceCommand : public QUndoCommand
{
public:
    HideInstanceCommand(OrvoModelInstanceManager* manager, const OrvoInstanceRecordList& records);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const OrvoInstanceRecordList m_records;
};
