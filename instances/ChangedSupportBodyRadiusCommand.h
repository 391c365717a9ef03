#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// Body radius of the edited support parts, each with its own old value.
class ChangedSupportBodyRadiusCommand : public QUndoCommand
{
public:
    ChangedSupportBodyRadiusCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportValueMap m_oldValues;
    const SupportValueMap m_newValues;
};
