#include "instances/ChangedHeadLengthCommand.h"

ChangedHeadLengthCommand::ChangedHeadLengthCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : m_target(target), m_oldValues(oldValues), m_newValues(newValues)
{
}

void ChangedHeadLengthCommand::undo()
{
    m_target->applyHeadLengthChange(m_oldValues);
}

void ChangedHeadLengthCommand::redo()
{
    m_target->applyHeadLengthChange(m_newValues);
}
