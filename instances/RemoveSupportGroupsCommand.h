#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// Whole support groups of models leaving the scene.
class RemoveSupportGroupsCommand : public QUndoCommand
{
public:
    RemoveSupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups, const SupportListMap& lists);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportGroupMap m_groups;
    const SupportListMap m_lists;
};
