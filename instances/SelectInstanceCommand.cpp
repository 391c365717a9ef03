/*
 * Switches the whole selection between two stored record lists: redo selects the pair's second
 * list, undo its first.
 */
#include "instances/SelectInstanceCommand.h"

#include "instances/OrvoModelInstanceManager.h"

SelectInstanceCommand::SelectInstanceCommand(OrvoModelInstanceManager* manager, const Selections& selections)
    : m_manager(manager), m_selections(selections)
{
}

void SelectInstanceCommand::undo()
{
    m_manager->selectInstances(m_selections.first);
}

void SelectInstanceCommand::redo()
{
    m_manager->selectInstances(m_selections.second);
}
