#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// Arrow-key turns of the selected heads; consecutive turns of the same heads
// are one step.
class NudgeSupportHeadsCommand : public QUndoCommand
{
public:
    NudgeSupportHeadsCommand(OrvoSupportCommandTarget* target, const QSharedPointer<SupportNudgeRecord>& record);
    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    OrvoSupportCommandTarget* const m_target;
    const QSharedPointer<SupportNudgeRecord> m_record;
};
