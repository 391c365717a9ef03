#include "boolOperation/OrvoModelRepair.h"

#include "boolOperation/OrvoMeshInput.h"
#include "boolOperation/OrvoMeshRepair.h"
#include "boolOperation/OrvoRepairCopies.h"
#include "boolOperation/OrvoRepairPasses.h"
#include "core/OrvoDefaltProgressHandler.h"
#include "instances/OrvoModelInstanceManager.h"
#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QPointer>
#include <QSet>

#include <utility>

namespace {

// One received item's kernel repair, for the GUI thread to put in place.
struct OrvoItemRepair
{
    QSharedPointer<OrvoModelInstance> instance;
    QSharedPointer<OrvoModelData> mesh;
};

}  // namespace

OrvoModelRepair::OrvoModelRepair(OrvoModelInstanceManager* manager)
    : m_manager(manager ? manager : &OrvoModelInstanceManager::instance())
    , m_copies(std::make_unique<OrvoRepairCopies>())
{
    // The shell emits the cancel from the GUI thread while a run may be
    // under way here: the flag is raised at once, where it is emitted.
    connect(
        this, &OrvoModelRepair::cancelRepairTask, this, [this] { m_stop.store(true); }, Qt::DirectConnection);
}

OrvoModelRepair::~OrvoModelRepair() = default;

void OrvoModelRepair::prepareRepairFromSelection()
{
    m_copies->prepare(*m_manager);
}

void OrvoModelRepair::setModelInstance(OrvoModelRepair::ModelInfo failLoadedItems)
{
    m_info._items = failLoadedItems._items;
    m_received = failLoadedItems._inPlace;
}

// The copies are taken on the GUI thread, which then queues the run again;
// the worker never waits for it.
void OrvoModelRepair::askGuiThreadForCopies()
{
    const QPointer<OrvoModelRepair> self(this);
    QMetaObject::invokeMethod(
        m_manager,
        [self] {
            if (!self)
                return;
            self->prepareRepairFromSelection();
            QMetaObject::invokeMethod(self.data(), "repair", Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void OrvoModelRepair::repair()
{
    m_stop.store(false);
    const std::optional<OrvoRepairSnapshotList> snapshots = m_copies->take(m_manager);
    if (!snapshots) {
        askGuiThreadForCopies();
        return;
    }
    const int n = int(snapshots->size());
    OrvoDefaltProgressHandler progress;
    progress.title = tr("Repairing");
    progress.stageCount = n;
    progress.showCloseButton(false);

    QList<OrvoModelInstance*> instances;
    for (const OrvoRepairSnapshot& snapshot : *snapshots)
        instances << snapshot.instance.data();
    OrvoRepairedModelList results;
    bool stopped = false;
    for (int i = 0; i < n && !stopped; ++i) {
        const OrvoRepairSnapshot& snapshot = snapshots->at(i);
        progress.stage = i + 1;
        OrvoRepairPasses passes([&progress](float fraction) { progress.setStageProgress(fraction); }, &m_stop);
        OrvoRepairedModel result;
        result.instance = snapshot.instance;
        switch (passes.run(*snapshot.mesh)) {
        case OrvoRepairPasses::Result::Repaired:
            result.repaired = passes.mesh();
            result.centreShift = passes.centreShift();
            result.defective = !passes.closed();
            break;
        case OrvoRepairPasses::Result::Refused:
            break;
        case OrvoRepairPasses::Result::Stopped:
            stopped = true;
            break;
        }
        results << result;
    }
    // A stopped run changes nothing.
    if (!stopped) {
        OrvoRepairCopies::swapIn(m_manager, results);
        progress.setProgress(1.0f);
    }
    Q_EMIT repairFinish();
    Q_EMIT repairFinish1(instances);
    // The selected models were repaired where they stand: nothing to place.
    Q_EMIT repairFinished(ModelInfo{{}, m_info._inPlace});
}

void OrvoModelRepair::CGALrepair()
{
    m_stop.store(false);
    OrvoDefaltProgressHandler progress;
    progress.title = tr("Repairing");
    progress.stageCount = int(m_info._items.size());
    progress.showCloseButton(false);
    QSet<QString> repairedNames;
    QList<OrvoItemRepair> repairs;
    for (OrvoModelLoader::LoadItem& item : m_info._items) {
        if (m_stop.load())
            break;
        if (repairedNames.contains(item._name))
            continue;
        repairedNames.insert(item._name);
        progress.stage = int(repairedNames.size());
        OrvoModelData* live = item._instance ? OrvoMeshInput::modelDataOf(*item._instance) : nullptr;
        item._closed = false;
        if (!live)
            continue;
        const QSharedPointer<OrvoModelData> copy = OrvoRepairCopies::meshCopyOf(*live);
        progress.setStageProgress(0.2f);
        OrvoMeshRepairRequest request;
        request.reportPhase = [&progress](int phase) { progress.setStageProgress(phase == 1 ? 0.6f : 0.8f); };
        auto rebuilt = QSharedPointer<OrvoModelData>::create();
        const OrvoMeshRepairOutcome outcome = repairMeshInto(*copy, request, *rebuilt);
        if (outcome.usable) {
            item._closed = outcome.closed;
            repairs << OrvoItemRepair{item._instance, rebuilt};
        }
        progress.setStageProgress(1.0f);
    }
    if (m_stop.load())
        repairs.clear();
    // Posted before repairFinished, so the meshes are in place when the
    // shell places the items.
    if (!repairs.isEmpty()) {
        QMetaObject::invokeMethod(
            m_manager,
            [repairs] {
                for (const OrvoItemRepair& r : repairs) {
                    if (OrvoModelData* live = OrvoMeshInput::modelDataOf(*r.instance))
                        live->adoptGeometryOf(*r.mesh);
                    r.instance->dirtyBound();
                }
            },
            Qt::AutoConnection);
    }
    m_info._inPlace = m_received;
    ModelInfo handedBack{{}, m_info._inPlace};
    // A stopped run keeps the items for a later one; a finished run hands
    // them back once, so that no later run places the same models again.
    if (!m_stop.load()) {
        handedBack._items = std::exchange(m_info._items, {});
        progress.setProgress(1.0f);
    }
    Q_EMIT repairFinished(handedBack);
}
