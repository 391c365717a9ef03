#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A support drawn by hand onto one model.
class CustomDragSingleSupportCommand : public QUndoCommand
{
public:
    CustomDragSingleSupportCommand(OrvoSupportCommandTarget* target, const SupportPointMap& support);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const SupportPointMap m_support;
};
