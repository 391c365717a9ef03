/*
 * Replays a support selection change by applying one of two stored maps to the target. Undo and
 * redo share one step, which either clears the selection or selects from a single entry.
 */
#include "instances/SelectSupportInstanceCommand.h"

SelectSupportInstanceCommand::SelectSupportInstanceCommand(OrvoSupportCommandTarget* target,
                                                           const SupportListMap& oldSelection,
                                                           const SupportListMap& newSelection)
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

void SelectSupportInstanceCommand::apply(const SupportListMap& selection)
{
    // An empty map has no chain to select: only clear the selection.
    if (selection.isEmpty()) {
        m_target->clearSupportSelection();
        return;
    }
    // firstKey and first need a map with entries, which the check above ensures.
    m_target->applySupportSelection(selection.firstKey(), selection.first());
}
