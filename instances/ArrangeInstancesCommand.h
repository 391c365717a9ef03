#pragma once

#include "instances/ArrangeCommandData.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Models put at the arranger's poses; kept supports follow, dropped ones
// come back on undo.
class ArrangeInstancesCommand : public QUndoCommand
{
public:
    ArrangeInstancesCommand(OrvoModelInstanceManager* manager, const ArrangeCommandData& data);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const ArrangeCommandData m_data;
};
