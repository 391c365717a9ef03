#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// Rubber-band selection of support chains: the whole selection before and after.
class BoxSelectedCommand : public QUndoCommand
{
public:
    BoxSelectedCommand(OrvoSupportCommandTarget* target, const SupportListMap& oldSelection,
                       const SupportListMap& newSelection);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportListMap m_oldSelection;
    const SupportListMap m_newSelection;
};
