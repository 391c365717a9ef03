#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// One support added by hand at a picked point.
class EditAddSupportsCommand : public QUndoCommand
{
public:
    EditAddSupportsCommand(OrvoSupportCommandTarget* target, const SupportListMap& parts, const SupportPointMap& points);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportListMap m_parts;
    const SupportPointMap m_points;
};
