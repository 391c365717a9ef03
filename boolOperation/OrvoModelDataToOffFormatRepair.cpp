// The mesh-operations worker's model repair: copies of the selected models
// are repaired on the worker thread and handed to the GUI thread to swap in.
#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoMeshRepair.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QThread>

#include <utility>

namespace {

// What the worker reads of one selected model, taken on the GUI thread: the
// lists are implicitly shared, so a later edit there detaches them from ours.
struct OrvoRepairSnapshot
{
    QSharedPointer<OrvoModelInstance> instance;
    QSharedPointer<OrvoModelData> mesh;
    QMatrix4x4 toWorld;
};

QList<OrvoRepairSnapshot> repairSnapshotsOfSelection(const OrvoModelInstanceManager& manager)
{
    QList<OrvoRepairSnapshot> snapshots;
    for (const spOrvoInstanceRecord& record : manager.selectedRecords()) {
        if (!record || !record->instance)
            continue;
        OrvoModelData* live = OrvoMeshInput::modelDataOf(*record->instance);
        if (!live)
            continue;
        OrvoRepairSnapshot snapshot;
        snapshot.instance = record->instance;
        snapshot.mesh = QSharedPointer<OrvoModelData>::create();
        snapshot.mesh->setVertexArray(QSharedPointer<OrvoModelData::VertexList>::create(live->vertexListCopy()));
        const QSharedPointer<OrvoModelData::IndexList> indices = live->indexArrayShared();
        snapshot.mesh->setIndexArray(indices ? QSharedPointer<OrvoModelData::IndexList>::create(*indices)
                                             : QSharedPointer<OrvoModelData::IndexList>());
        snapshot.mesh->setUnit(live->getUnit());
        record->instance->computeLocalToWorldMatrix(snapshot.toWorld);
        snapshots << snapshot;
    }
    return snapshots;
}

}  // namespace

struct OrvoRepairPending
{
    QList<OrvoRepairSnapshot> snapshots;
};

void OrvoModelDataToOffFormat::prepareRepairFromSelection()
{
    auto pending = std::make_shared<OrvoRepairPending>();
    if (m_instanceManager)
        pending->snapshots = repairSnapshotsOfSelection(*m_instanceManager);
    std::lock_guard<std::mutex> lock(m_repairMutex);
    m_pendingRepair = std::move(pending);
}

bool OrvoModelDataToOffFormat::repairModelData(OrvoModelData& data, const std::function<bool()>& stop,
                                                DerivedLists lists)
{
    OrvoModelData repaired;
    OrvoMeshRepairRequest request;
    request.stop = stop;
    request.deriveLists = lists == DerivedLists::Refresh;
    const OrvoMeshRepairOutcome outcome = repairMeshInto(data, request, repaired);
    if (!outcome.usable)
        return false;
    data.adoptGeometryOf(repaired);
    return outcome.closed;
}

void OrvoModelDataToOffFormat::repairModel(double holeSize, int checkState)
{
    beginOperation();
    // The copies the GUI thread prepared, or, called on the GUI thread
    // itself, the selection as it stands.
    std::shared_ptr<OrvoRepairPending> pending;
    {
        std::lock_guard<std::mutex> lock(m_repairMutex);
        pending = std::exchange(m_pendingRepair, nullptr);
    }
    QList<OrvoRepairSnapshot> snapshots;
    if (pending)
        snapshots = pending->snapshots;
    else if (m_instanceManager && QThread::currentThread() == m_instanceManager->thread())
        snapshots = repairSnapshotsOfSelection(*m_instanceManager);
    const int n = int(snapshots.size());
    OrvoDefaltProgressHandler progress;
    progress.title = tr("Repairing......");
    progress.stage = 1;
    progress.stageCount = 3 * n + 1;
    progress.showCloseButton(false);
    progress.setStageProgress(1.0f);

    OrvoRepairedModelList results;
    QList<OrvoModelInstance*> repaired;
    for (int k = 0; k < n; ++k) {
        const OrvoRepairSnapshot& snapshot = snapshots[k];
        progress.setStageProgress(float(3 * k + 2));
        OrvoMeshRepairRequest request;
        request.onlySmallHoles = checkState == Qt::Checked;
        request.holeLimit = holeSize;
        request.toWorld = snapshot.toWorld;
        request.reportPhase = [&progress, k](int phase) { progress.setStageProgress(float(3 * k + 2 + phase)); };
        auto rebuilt = QSharedPointer<OrvoModelData>::create();
        const OrvoMeshRepairOutcome outcome = repairMeshInto(*snapshot.mesh, request, *rebuilt);
        OrvoRepairedModel result;
        result.instance = snapshot.instance;
        result.defective = !outcome.closed;
        if (outcome.usable) {
            result.repaired = rebuilt;
            result.centreShift = outcome.centreShift;
        }
        results << result;
        repaired << snapshot.instance.data();
    }
    progress.setStageProgress(float(3 * n + 1));

    // Posted before the completion signals, so the swap has run when the
    // model list reads the flags and the panel closes.
    if (OrvoModelInstanceManager* manager = m_instanceManager; manager && !results.isEmpty()) {
        QMetaObject::invokeMethod(
            manager, [manager, results] { manager->repairInstancesWithUndo(results); }, Qt::AutoConnection);
    }
    Q_EMIT repairFinish1(repaired);
    Q_EMIT repairFinish();
}
