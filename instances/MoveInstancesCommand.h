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
    // Sets the positions; the supports follow as `groups` and `lists` say.
    // Restoring gives dropped supports back instead of letting them go.
    void moveTo(const InstancePositionMap& positions, const InstanceGroupMap& groups, const InstanceListMap& lists,
                bool restoring);

    OrvoModelInstanceManager* const m_manager;
    const MoveCommandData m_data;
};
