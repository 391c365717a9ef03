#pragma once

#include "instances/ScaleCommandData.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Models scaled to the stored node scales (with their units) and dropped onto
// the tray; supports are dropped.
class ScaleInstancesCommand : public QUndoCommand
{
public:
    ScaleInstancesCommand(OrvoModelInstanceManager* manager, const ScaleCommandData& data);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const ScaleCommandData m_data;
};
