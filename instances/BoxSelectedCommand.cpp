/*
 * Both directions apply a complete selection, the old one on undo and the new one on redo, so no
 * difference has to be worked out.
 */
#include "instances/BoxSelectedCommand.h"

BoxSelectedCommand::BoxSelectedCommand(OrvoSupportCommandTarget* target, const SupportListMap& oldSelection,
                                       const SupportListMap& newSelection)
    : m_target(target), m_oldSelection(oldSelection), m_newSelection(newSelection)
{
}

void BoxSelectedCommand::undo()
{
    m_target->applyBoxSelection(m_oldSelection);
}

void BoxSelectedCommand::redo()
{
    m_target->applyBoxSelection(m_newSelection);
}
