#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A little support drawn by hand.
class CustomDragLittleSupportCommand : public QUndoCommand
{
public:
    CustomDragLittleSupportCommand(OrvoSupportCommandTarget* target, const spSupportInstanceList& parts);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const spSupportInstanceList m_parts;
};
