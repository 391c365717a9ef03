#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A little support drawn by hand.
class CustomDragLittleSupportCommand : public QUndoCommand
{
public:
    // A parent makes the command one step of a larger one.
    CustomDragLittleSupportCommand(OrvoSupportCommandTarget* target, const spSupportInstanceList& parts, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const spSupportInstanceList m_parts;
};
