#include "instances/SupportValueChangeCommand.h"

SupportValueChangeCommand::SupportValueChangeCommand(OrvoSupportCommandTarget* target, ApplyStep apply,
                                                     const SupportValueMap& oldValues, const SupportValueMap& newValues)
    : m_target(target), m_apply(apply), m_oldValues(oldValues), m_newValues(newValues)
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
