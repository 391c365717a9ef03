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
    int id() const override { return m_id; }
    // A later change of the same value on the same parts joins this one: it
    // keeps its own old values and takes the later new ones.
    bool mergeWith(const QUndoCommand* other) override;

protected:
    SupportValueChangeCommand(OrvoSupportCommandTarget* target, ApplyStep apply, int id,
                              const SupportValueMap& oldValues, const SupportValueMap& newValues);

private:
    OrvoSupportCommandTarget* const m_target;
    const ApplyStep m_apply;
    const int m_id;
    const SupportValueMap m_oldValues;
    SupportValueMap m_newValues;
};
