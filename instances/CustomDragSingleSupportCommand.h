#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A support drawn by hand onto one model.
class CustomDragSingleSupportCommand : public QUndoCommand
{
public:
    // A parent makes the command one step of a larger one.
    CustomDragSingleSupportCommand(OrvoSupportCommandTarget* target, const SupportListMap& support, QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportListMap m_support;
};
