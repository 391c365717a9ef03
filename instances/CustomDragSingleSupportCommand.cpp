/*
 * Stores the drawn support as a map and gives that same map to the target for undo as well as
 * redo.
 */
#include "instances/CustomDragSingleSupportCommand.h"

CustomDragSingleSupportCommand::CustomDragSingleSupportCommand(OrvoSupportCommandTarget* target, const SupportListMap& support, QUndoCommand* parent)
    : QUndoCommand(parent), m_target(target), m_support(support)
{
}

void CustomDragSingleSupportCommand::undo()
{
    m_target->undoDragSingleSupport(m_support);
}

void CustomDragSingleSupportCommand::redo()
{
    m_target->redoDragSingleSupport(m_support);
}
