#pragma once

#include "instances/RotateCommandData.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Models turned to stored rotations; models without kept supports land on the tray.
class RotateInstancesCommand : public QUndoCommand
{
public:
    RotateInstancesCommand(OrvoModelInstanceManager* manager, const RotateCommandData& data);
    void undo() override;
    void redo() override;

private:
    OrvoModelInstanceManager* const m_manager;
    const RotateCommandData m_data;
};
