/*
 * Declares an undo step that shares ownership of a read-only drag record but holds only a plain
 * pointer to its target, which must outlive it.
 */
#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// A drag of existing supports in edit mode.
class EditDragSupportCommand : public QUndoCommand
{
public:
    EditDragSupportCommand(OrvoSupportCommandTarget* target, const QSharedPointer<const EditDragRecord>& record);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const QSharedPointer<const EditDragRecord> m_record;
};
