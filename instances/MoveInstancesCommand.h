#pragma once

#include "instances/MoveCommandData.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Models moved to stored absolute positions; supports follow, drop or change.
class MoveInstancesCommand : public QUndoCommand
{
public:
    MoveInstancesCommand(OrvoModelInstanceManager* manager, const MoveCommandData& data);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const MoveCommandData m_data;
};
