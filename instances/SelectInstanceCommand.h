#pragma once

#include "instances/OrvoInstanceRecord.h"

#include <QPair>
#include <QUndoCommand>

class OrvoModelInstanceManager;

// A change of the whole selection; the pair holds the old selection first.
class SelectInstanceCommand : public QUndoCommand
{
public:
    using Selections = QPair<OrvoInstanceRecordList, OrvoInstanceRecordList>;

    SelectInstanceCommand(OrvoModelInstanceManager* manager, const Selections& selections);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const Selections m_selections;
};
