#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// Touch-point size of the edited support parts, each with its own old value.
class ChangedSupportTouchPointCommand : public QUndoCommand
{
public:
    ChangedSupportTouchPointCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportValueMap m_oldValues;
    const SupportValueMap m_newValues;
};
