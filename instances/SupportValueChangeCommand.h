#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A value of the edited support parts, each part with its own old value; the
// target's apply step for that value does the work both ways.
class SupportValueChangeCommand : public QUndoCommand
{
public:
    using ApplyStep = void (OrvoSupportCommandTarget::*)(const SupportValueMap&);

    void undo() override;
    void redo() override;

protected:
    SupportValueChangeCommand(OrvoSupportCommandTarget* target, ApplyStep apply, const SupportValueMap& oldValues,
                              const SupportValueMap& newValues);

private:
    OrvoSupportCommandTarget* const m_target;
    const ApplyStep m_apply;
    const SupportValueMap m_oldValues;
    const SupportValueMap m_newValues;
};
