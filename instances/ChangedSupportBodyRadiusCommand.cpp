#include "instances/ChangedSupportBodyRadiusCommand.h"

ChangedSupportBodyRadiusCommand::ChangedSupportBodyRadiusCommand(OrvoSupportCommandTarget* target, const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : m_target(target), m_oldValues(oldValues), m_newValues(newValues)
{
}

void ChangedSupportBodyRadiusCommand::undo()
{
    m_target->applyBodyRadiusChange(m_oldValues);
}

void ChangedSupportBodyRadiusCommand::redo()
{
    m_target->applyBodyRadiusChange(m_newValues);
}
