#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A support drawn away from the model.
class CustomDragDettachModelCommand : public QUndoCommand
{
public:
    // A parent makes the command one step of a larger one.
    CustomDragDettachModelCommand(OrvoSupportCommandTarget* target, const spSupportInstanceList& parts, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const spSupportInstanceList m_parts;
};
