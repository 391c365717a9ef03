#pragma once

#include "instances/OrvoSupportCommandTarget.h"

#include <QUndoCommand>

// Deletion of single support parts; the record keeps the parts alive.
class DeleteSupportInstanceCommand : public QUndoCommand
{
public:
    DeleteSupportInstanceCommand(OrvoSupportCommandTarget* target, const QSharedPointer<const SupportDeletionRecord>& record);
    void undo() override;
    void redo() override;

private:
    OrvoSupportCommandTarget* const m_target;
    const QSharedPointer<const SupportDeletionRecord> m_record;
};
