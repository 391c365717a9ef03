#pragma once

#include "instances/OrvoInstanceRecord.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Models leaving the selection. Undo puts back the whole selection as it was,
// not just the deselected models, so the models that stayed selected stay so.
class DeselectInstanceCommand : public QUndoCommand
{
public:
    DeselectInstanceCommand(OrvoModelInstanceManager* manager, const OrvoInstanceRecordList& records);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const OrvoInstanceRecordList m_records;
    OrvoInstanceRecordList m_selectionBefore;
};
