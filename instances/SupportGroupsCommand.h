#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// Whole support groups of models entering or leaving the scene; leaving is
// entering run backwards.
class SupportGroupsCommand : public QUndoCommand
{
public:
    void undo() override;
    void redo() override;

protected:
    SupportGroupsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups, const SupportListMap& lists,
                         bool entering);

private:
    void add() const;
    void remove() const;

    OrvoSupportCommandTarget* const m_target;
    const SupportGroupMap m_groups;
    const SupportListMap m_lists;
    const bool m_entering;
};
