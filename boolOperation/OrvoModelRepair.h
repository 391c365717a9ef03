#pragma once

#include "io/OrvoModelLoader.h"

#include <QList>
#include <QMetaType>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

class OrvoModelInstance;
class OrvoModelInstanceManager;
class OrvoRepairCopies;

// The own-repair worker, created without a parent and run on the worker
// thread. `repair` closes the selected models with the program's own passes
// (OrvoRepairPasses); `CGALrepair` repairs the models of a received item
// list with the geometry kernel. Neither edits a mesh the GUI draws: both
// work on copies, and the GUI thread swaps the results in (for the selected
// models as one undo step with their supports removed). No control of the
// program sends their requests; they are reached by name.
class OrvoModelRepair : public QObject
{
    Q_OBJECT
public:
    // The repaired models, as the loader hands them over, and whether they
    // take their originals' places. `_closed` of an item is its repaired flag.
    struct ModelInfo {
        LoadItemArray _items;
        bool _inPlace = false;
    };

    // Null: the process-wide instance manager.
    explicit OrvoModelRepair(OrvoModelInstanceManager* manager = nullptr);
    ~OrvoModelRepair() override;

    // On the GUI thread, before `repair` is queued: the copies it repairs.
    // Without them a queued `repair` asks the GUI thread for them first.
    void prepareRepairFromSelection();

public Q_SLOTS:
    // Keeps the received items and flag for the next `CGALrepair`.
    void setModelInstance(OrvoModelRepair::ModelInfo failLoadedItems);
    // The own repair of every selected model. Each comes out closed or
    // marked defective, keeps its place in the world and rests on the tray;
    // input that is not a usable mesh stays as it was, marked. A cancel
    // (cancelRepairTask) stops the run between hole loops and changes nothing.
    void repair();
    // The kernel repair of every received item, once per name; the items go
    // back, with their repaired flags, by repairFinished, and only once.
    void CGALrepair();

Q_SIGNALS:
    void repairFinished(OrvoModelRepair::ModelInfo repairedItems);
    void repairFinish1(QList<OrvoModelInstance*> instances);
    void repairFinish();
    // Emitted by the shell to cancel; the worker only listens.
    void cancelRepairTask();
    void rebuildTopology(std::vector<OrvoModelInstance*> instances);

private:
    void askGuiThreadForCopies();

    ModelInfo m_info;
    bool m_received = false;
    OrvoModelInstanceManager* m_manager = nullptr;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<OrvoRepairCopies> m_copies;
};

Q_DECLARE_METATYPE(OrvoModelRepair::ModelInfo)
