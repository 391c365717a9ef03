#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A drawn support connected to another support.
class CustomDragConnectionCommand : public QUndoCommand
{
public:
    CustomDragConnectionCommand(OrvoSupportCommandTarget* target, const QSharedPointer<const DragConnectionRecord>& record);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const QSharedPointer<const DragConnectionRecord> m_record;
};
