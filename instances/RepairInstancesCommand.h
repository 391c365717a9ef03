#pragma once

#include "instances/OrvoRepairedModel.h"

#include <QUndoCommand>

class OrvoModelInstanceManager;

// Repaired meshes swapped into their models, each model moved back by its
// box centre's change and laid on the tray, with its defective flag; undo
// gives back the meshes, places and flags the models had.
class RepairInstancesCommand : public QUndoCommand
{
public:
    RepairInstancesCommand(OrvoModelInstanceManager* manager, const OrvoRepairedModelList& models);
    void undo() override;
    void redo() override;

private:
    struct State
    {
        QSharedPointer<OrvoModelData> mesh;  // null: the mesh is not touched
        QVector3D position;
        bool defective = false;
    };
    struct Entry
    {
        QSharedPointer<OrvoModelInstance> instance;
        State before;
        State after;
    };
    void apply(bool repaired);

    OrvoModelInstanceManager* const m_manager;
    QList<Entry> m_entries;
};
