#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A click that selects one support chain; only the first entry of each map
// (in key order) matters.
class SelectSupportInstanceCommand : public QUndoCommand
{
public:
    SelectSupportInstanceCommand(OrvoSupportCommandTarget* target, const SupportListMap& oldSelection,
                                 const SupportListMap& newSelection);
    void undo() override;
    void redo() override;

private:
    void apply(const SupportListMap& selection);

    OrvoSupportCommandTarget* const m_target;
    const SupportListMap m_oldSelection;
    const SupportListMap m_newSelection;
};
