/*
 * Carries mesh copies from the GUI thread to a repair run and the results back. prepare leaves a
 * list of snapshots under the mutex, take removes it for one run, and swapIn hands the repaired
 * models to the manager on the manager's own thread.
 */
#include "boolOperation/OrvoRepairCopies.h"

#include "boolOperation/OrvoMeshInput.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QThread>

#include <utility>

// The lists are implicitly shared, so a later edit of the source detaches
// them from the copy's.
QSharedPointer<OrvoModelData> OrvoRepairCopies::meshCopyOf(const OrvoModelData& source)
{
    auto copy = QSharedPointer<OrvoModelData>::create();
    copy->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(source.vertexListCopy()));
    const QSharedPointer<OrvoModelData::IndexList> indices = source.indexArrayShared();
    // A source without an index list gives a copy without one, rather than one with an empty list.
    copy->setIndexArray(indices ? QSharedPointer<OrvoModelData::IndexList>::create(*indices)
                                : QSharedPointer<OrvoModelData::IndexList>());
    copy->setUnit(source.getUnit());
    return copy;
}

OrvoRepairSnapshotList OrvoRepairCopies::ofSelection(const OrvoModelInstanceManager& manager)
{
    OrvoRepairSnapshotList snapshots;
    for (const spOrvoInstanceRecord& record : manager.selectedRecords()) {
        if (!record || !record->instance)
            continue;
        OrvoModelData* live = OrvoMeshInput::modelDataOf(*record->instance);
        if (!live)
            continue;
        OrvoRepairSnapshot snapshot;
        snapshot.instance = record->instance;
        snapshot.mesh = meshCopyOf(*live);
        record->instance->computeLocalToWorldMatrix(snapshot.toWorld);
        snapshots << snapshot;
    }
    return snapshots;
}

void OrvoRepairCopies::prepare(const OrvoModelInstanceManager& manager)
{
    // Built before locking, so the mutex covers only the pointer swap. A second prepare replaces
    // copies not yet taken. With nothing selected the list is empty but present, so take returns
    // it instead of nothing.
    auto pending = std::make_shared<OrvoRepairSnapshotList>(ofSelection(manager));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending = std::move(pending);
}

std::optional<OrvoRepairSnapshotList> OrvoRepairCopies::take(const OrvoModelInstanceManager* manager)
{
    std::shared_ptr<OrvoRepairSnapshotList> pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Emptying the slot keeps a later run from repairing the same old copies again.
        pending = std::exchange(m_pending, nullptr);
    }
    if (pending)
        return *pending;
    // The live selection is read only on the manager's thread; elsewhere the caller gets nullopt
    // and needs a prepare first.
    if (manager && QThread::currentThread() == manager->thread())
        return ofSelection(*manager);
    return std::nullopt;
}

void OrvoRepairCopies::swapIn(OrvoModelInstanceManager* manager, const OrvoRepairedModelList& results)
{
    if (!manager || results.isEmpty())
        return;
    // The lambda holds its own copy of the results, since it may run after this function has
    // returned. With the manager as context, Qt drops a queued call if the manager is destroyed
    // first.
    QMetaObject::invokeMethod(
        manager, [manager, results] { manager->repairInstancesWithUndo(results); }, Qt::AutoConnection);
}
