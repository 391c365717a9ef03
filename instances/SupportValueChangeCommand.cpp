/*
 * Applies stored value maps through a member function of the target, new values on redo and old
 * ones on undo, and folds successive edits of one value into a single undo step.
 */
#include "instances/SupportValueChangeCommand.h"

SupportValueChangeCommand::SupportValueChangeCommand(OrvoSupportCommandTarget* target, ApplyStep apply, int id,
                                                     const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : m_target(target), m_apply(apply), m_id(id), m_oldValues(oldValues), m_newValues(newValues)
{
}

void SupportValueChangeCommand::undo()
{
    (m_target->*m_apply)(m_oldValues);
}

void SupportValueChangeCommand::redo()
{
    (m_target->*m_apply)(m_newValues);
}

bool SupportValueChangeCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const SupportValueChangeCommand*>(other);
    if (!next || next->m_id != m_id || next->m_target != m_target || next->m_apply != m_apply)
        return false;
    if (next->m_newValues.keys() != m_newValues.keys())
        return false;
    // The old values stay, so merging 1 to 2 with 2 to 3 leaves one step from 1 to 3.
    m_newValues = next->m_newValues;
    return true;
}
