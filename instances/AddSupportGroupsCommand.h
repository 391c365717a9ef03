#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// Automatically generated support groups entering the scene.
class AddSupportGroupsCommand : public QUndoCommand
{
public:
    AddSupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups, const SupportListMap& lists);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportGroupMap m_groups;
    const SupportListMap m_lists;
};
