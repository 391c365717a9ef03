// The mesh-operations worker's model repair: copies of the selected models
// are repaired on the worker thread and handed to the GUI thread to swap in.
#include "boolOperation/OrvoMeshRepair.h"
#include "boolOperation/OrvoModelDataToOffFormat.h"
#include "boolOperation/OrvoRepairCopies.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

void OrvoModelDataToOffFormat::prepareRepairFromSelection()
{
    if (m_instanceManager)
        m_repairCopies->prepare(*m_instanceManager);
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
    const OrvoRepairSnapshotList snapshots =
        m_repairCopies->take(m_instanceManager).value_or(OrvoRepairSnapshotList());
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
    OrvoRepairCopies::swapIn(m_instanceManager, results);
    Q_EMIT repairFinish1(repaired);
    Q_EMIT repairFinish();
}
