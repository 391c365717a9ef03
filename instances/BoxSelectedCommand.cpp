#include "instances/BoxSelectedCommand.h"

BoxSelectedCommand::BoxSelectedCommand(OrvoSupportCommandTarget* target, const SupportSelectionMap& oldSelection, const SupportSelectionMap& newSelection)
    : m_target(target), m_oldSelection(oldSelection), m_newSelection(newSelection)
{
}

void BoxSelectedCommand::undo()
{
    m_target->redoBoxSelection(m_oldSelection);
}

void BoxSelectedCommand::redo()
{
    m_target->redoBoxSelection(m_newSelection);
}
