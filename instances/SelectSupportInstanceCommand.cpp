#include "instances/SelectSupportInstanceCommand.h"

SelectSupportInstanceCommand::SelectSupportInstanceCommand(OrvoSupportCommandTarget* target,
                                                           const SupportSelectionMap& oldSelection,
                                                           const SupportSelectionMap& newSelection)
    : m_target(target), m_oldSelection(oldSelection), m_newSelection(newSelection)
{
}

void SelectSupportInstanceCommand::undo()
{
    apply(m_oldSelection);
}

void SelectSupportInstanceCommand::redo()
{
    apply(m_newSelection);
}

void SelectSupportInstanceCommand::apply(const SupportSelectionMap& selection)
{
    // An empty map has no part to select: only clear the highlight.
    if (selection.isEmpty()) {
        m_target->applySupportSelectionList();
        return;
    }
    m_target->applySupportSelection(selection.firstKey(), selection.first());
}
