#include "instances/ChangedTouchHeadRateCommand.h"

ChangedTouchHeadRateCommand::ChangedTouchHeadRateCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : m_target(target), m_oldValues(oldValues), m_newValues(newValues)
{
}

void ChangedTouchHeadRateCommand::undo()
{
    m_target->applyTouchHeadRateChange(m_oldValues);
}

void ChangedTouchHeadRateCommand::redo()
{
    m_target->applyTouchHeadRateChange(m_newValues);
}
