#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A drawn support attached to another support.
class CustomDragAttachSupportCommand : public QUndoCommand
{
public:
    // A parent makes the command one step of a larger one.
    CustomDragAttachSupportCommand(OrvoSupportCommandTarget* target, const QSharedPointer<const DragAttachRecord>& record,
                                   QUndoCommand* parent = nullptr);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const QSharedPointer<const DragAttachRecord> m_record;
};
