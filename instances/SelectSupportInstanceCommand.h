#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A click that selects one support part; only the first entry of each map
// (in key order) matters.
class SelectSupportInstanceCommand : public QUndoCommand
{
public:
    SelectSupportInstanceCommand(OrvoSupportCommandTarget* target, const SupportSelectionMap& oldSelection,
                                 const SupportSelectionMap& newSelection);
    void undo() override;
    void redo() override;

private:
    void apply(const SupportSelectionMap& selection);

    OrvoSupportCommandTarget* const m_target;
    const SupportSelectionMap m_oldSelection;
    const SupportSelectionMap m_newSelection;
};
