/*
 * Sends a head turn's undo and redo to the target and lets QUndoStack fold a later turn into this
 * one. The target decides whether two records join and updates this command's record.
 */
#include "instances/NudgeSupportHeadsCommand.h"

#include "instances/SupportCommandIds.h"

NudgeSupportHeadsCommand::NudgeSupportHeadsCommand(OrvoSupportCommandTarget* target,
                                                   const QSharedPointer<SupportNudgeRecord>& record)
    : m_target(target), m_record(record)
{
}

void NudgeSupportHeadsCommand::undo()
{
    if (m_record)
        m_target->undoNudgeSupports(*m_record);
}

void NudgeSupportHeadsCommand::redo()
{
    if (m_record)
        m_target->redoNudgeSupports(*m_record);
}

int NudgeSupportHeadsCommand::id() const
{
    return SupportCommandIds::Nudge;
}

bool NudgeSupportHeadsCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const NudgeSupportHeadsCommand*>(other);
    // A missing record or another target refuses the merge, so the later turn stays a step of its
    // own.
    if (!next || next->m_target != m_target || !m_record || !next->m_record)
        return false;
    return m_target->mergeNudgeSupports(*m_record, *next->m_record);
}
