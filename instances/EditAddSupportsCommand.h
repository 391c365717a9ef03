#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// One support added by hand at a picked point: per model the group it was
// built into and the list of its new parts.
class EditAddSupportsCommand : public QUndoCommand
{
public:
    EditAddSupportsCommand(OrvoSupportCommandTarget* target, const SupportGroupMap& groups,
                           const SupportListMap& lists);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportGroupMap m_groups;
    const SupportListMap m_lists;
};
