// The hand-over of a model repair between the GUI thread and the worker
// thread: the worker repairs copies of the selected models that the GUI
// thread took, and the GUI thread swaps the results in, with the supports
// removed, as one undo step. Both repair workers go through it.
#pragma once

#include "instances/OrvoRepairedModel.h"

#include <QList>
#include <QMatrix4x4>
#include <QSharedPointer>

#include <memory>
#include <mutex>
#include <optional>

class OrvoModelData;
class OrvoModelInstance;
class OrvoModelInstanceManager;

// One selected model as the worker reads it: the instance (only passed
// along), a copy of its vertex and index lists, and its model-to-world matrix.
struct OrvoRepairSnapshot
{
    QSharedPointer<OrvoModelInstance> instance;
    QSharedPointer<OrvoModelData> mesh;
    QMatrix4x4 toWorld;
};
using OrvoRepairSnapshotList = QList<OrvoRepairSnapshot>;

class OrvoRepairCopies
{
public:
    // A model data holding copies of the source's vertex and index lists
    // (and its unit). Any thread that may read the source.
    static QSharedPointer<OrvoModelData> meshCopyOf(const OrvoModelData& source);
    // The selected models in selection order. GUI thread.
    static OrvoRepairSnapshotList ofSelection(const OrvoModelInstanceManager& manager);

    // On the GUI thread, before the repair is queued to the worker: the
    // copies the next run takes, so that the worker never waits for the GUI
    // thread (which may itself be waiting for the worker).
    void prepare(const OrvoModelInstanceManager& manager);
    // The copies prepared for this run, or, on the manager's own thread, the
    // selection as it stands; nothing when neither is at hand. Any thread.
    std::optional<OrvoRepairSnapshotList> take(const OrvoModelInstanceManager* manager);

    // Posts the swap to the manager's thread (runs it at once there), ahead
    // of whatever the caller emits afterwards.
    static void swapIn(OrvoModelInstanceManager* manager, const OrvoRepairedModelList& results);

private:
    std::mutex m_mutex;  // guards m_pending
    std::shared_ptr<OrvoRepairSnapshotList> m_pending;
};
