#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// Rubber-band selection of support parts.
class BoxSelectedCommand : public QUndoCommand
{
public:
    BoxSelectedCommand(OrvoSupportCommandTarget* target, const SupportSelectionMap& oldSelection, const SupportSelectionMap& newSelection);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportSelectionMap m_oldSelection;
    const SupportSelectionMap m_newSelection;
};
