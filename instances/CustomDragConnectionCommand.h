#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A drawn support connected to another support.
class CustomDragConnectionCommand : public QUndoCommand
{
public:
    // A parent makes the command one step of a larger one.
    CustomDragConnectionCommand(OrvoSupportCommandTarget* target, const QSharedPointer<const DragConnectionRecord>& record,
                                QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const QSharedPointer<const DragConnectionRecord> m_record;
};
