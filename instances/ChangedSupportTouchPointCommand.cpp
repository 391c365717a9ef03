#include "instances/ChangedSupportTouchPointCommand.h"

ChangedSupportTouchPointCommand::ChangedSupportTouchPointCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : m_target(target), m_oldValues(oldValues), m_newValues(newValues)
{
}

void ChangedSupportTouchPointCommand::undo()
{
    m_target->applyTouchPointChange(m_oldValues);
}

void ChangedSupportTouchPointCommand::redo()
{
    m_target->applyTouchPointChange(m_newValues);
}
