#pragma once

#include "io/OrvoModelLoader.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>

#include <atomic>
#include <functional>
#include <memory>

class ExactMeshBridge;
class OrvoDefaltProgressHandler;
class OrvoModelData;
class OrvoModelInstance;
class OrvoModelInstanceManager;
class OrvoRepairCopies;

using OrvoModelDataList = QList<QSharedPointer<OrvoModelData>>;

// The mesh-operations worker: booleans of models and tools, plane cuts and
// dig holes, by the geometry kernel (CGAL) and by the exact engine. The
// workspace's instance lives on the worker thread and is reached by queued
// signals; the tools that need one (dig hole, cut, 3D text) own a private
// instance and call it synchronously on their own thread.
//
// Every operation checks its input first (no model, no tool, unusable
// coordinates or indices: false, nothing changed), catches the kernels'
// exceptions, and changes the caller's lists only on success. Results reach
// the scene only through the loader's BoolOperateModelFinished.
class OrvoModelDataToOffFormat : public QObject
{
    Q_OBJECT
public:
    OrvoModelDataToOffFormat();
    ~OrvoModelDataToOffFormat() override;

    void setInstanceManager(OrvoModelInstanceManager* manager) { m_instanceManager = manager; }
    OrvoModelInstanceManager* instanceManager() const { return m_instanceManager; }
    // From any thread: the running operation stops between its stages and
    // adds nothing. The next operation starts afresh.
    void requestStop() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(); }

    const ExactMeshBridge& exactBridge() const { return *m_exact; }
    ExactMeshBridge& exactBridge() { return *m_exact; }

    // The translated task titles, in this order.
    enum TaskTitle { Splitting, DiggingHole, AddingLabel, AddingBase, Repairing };
    QString taskTitle(TaskTitle title) const;

    // Why the last dig hole gave nothing: the engine could not resolve the
    // intersections (another placement of the tool may work), or the input
    // or the result (a swallowed model) leaves nothing to retry.
    enum class DigHoleFailure { None, Unresolved, Refused };
    DigHoleFailure lastDigHoleFailure() const { return m_lastDigHoleFailure; }

    // Whether the repair refreshes the lists derived from the mesh (normals,
    // pick colours, topology, faces), or leaves them to the loader the data
    // goes to next, which derives them anyway.
    enum class DerivedLists { Refresh, LeaveToLoader };
    // The repair of one model data in place, without progress, signals or
    // flags (the hollowing's repair). True when the mesh came out closed;
    // unusable input is left as it was and gives false. `stop` is asked
    // between the kernel's steps (a long hollowing's cancel): once it says
    // so the data is left as it was and the answer is false.
    static bool repairModelData(OrvoModelData& data, const std::function<bool()>& stop = {},
                                DerivedLists lists = DerivedLists::Refresh);
    // On the GUI thread, before repairModel is queued: copies of the selected
    // models for the repair to work on, so that the worker never waits for
    // the GUI thread (which may itself be waiting for the worker).
    void prepareRepairFromSelection();

public Q_SLOTS:
    // The geometry-kernel repair of the selected models: every hole is
    // filled, or with checkState Qt::Checked only those whose box is at most
    // holeSize millimetres wide in the world. The models are repaired as
    // copies here; the GUI thread swaps them in with their supports removed,
    // as one undo step, before repairFinish1 and repairFinish arrive.
    void repairModel(double holeSize, int checkState);
    // A scan cut at the reference plane and closed onto a flat base
    // basehight below it (plus 1 mm): with point zero the plane is z = z,
    // otherwise it passes through point with normal norm and the result is
    // turned so that the cut faces down. The scan instance is only read; the
    // result comes as a new model through BoolOperateModelFinished, the scan's
    // deletion is asked by sig_DeleteSelectInstances. Every run ends with
    // reapairScanDentalModelFinsh(true); a failure adds
    // cannotReapairScanDentalModel and builds or deletes nothing.
    void repairScanModelAndFairHole(OrvoModelInstance* instance, float z, float basehight,
                                    QVector3D norm = QVector3D(0, 0, -1), QVector3D point = QVector3D(0, 0, 0));
    // The same for every listed scan; one failure cancels the whole list.
    void repairScanModelListAndFairHole(QList<OrvoModelInstance*> instanceList, float z, float basehight,
                                        QVector3D norm = QVector3D(0, 0, -1),
                                        QVector3D point = QVector3D(0, 0, 0));

    // data1 minus data2 (model coordinates) by CGAL corefinement, appended to
    // allmodelDatas, then the plug (data1 and data2) when the dig-hole tool
    // keeps it. Ends with digHoleFinish(true) once it reached the boolean.
    bool boolOperationOfTowObject(OrvoModelData& data1, OrvoModelData& data2, OrvoModelDataList& allmodelDatas,
                                  bool repair, bool labeled = false);
    // The same with the exact engine: model and tool in world coordinates.
    // An empty difference is a failure; an empty plug is not appended.
    // repair and labeled are not read: every model is cut alike.
    bool exactblooenDigHole(OrvoModelData& data1, OrvoModelData& data2, OrvoModelDataList& allmodelDatas,
                            bool repair, bool labeled);
    bool exactblooenDigHole(OrvoModelData& data1, OrvoModelData& data2, OrvoModelDataList& allmodelDatas,
                            bool repair);

    // The instance minus the tool instances (world coordinates) by CGAL
    // corefinement; the result goes to the loader as a new model.
    bool boolDiffOfObject(OrvoModelInstance* instance, QList<OrvoModelInstance*> modlelist,
                          OrvoModelLoader* ploader = nullptr);
    // The instance united with the tool instances by the exact engine.
    bool boolUnionOfObject(OrvoModelInstance* instance, QList<OrvoModelInstance*> modlelist,
                           OrvoModelLoader* ploader = nullptr);
    // The instance minus the tool instances by the exact engine; overlapping
    // tools are united first.
    bool boolDiffOfObject_exact(OrvoModelInstance* instance, QList<OrvoModelInstance*> modlelist,
                                OrvoModelLoader* ploader = nullptr);

    // Cuts the model data (own coordinates) by the plane through point with
    // normal: side 1 the part opposite the normal, 2 the part on its side,
    // 3 both in that order, anything else none. Closed meshes give closed
    // parts. The caller's normal is left as it is. needtopo is not read.
    OrvoModelDataList QieFen(QVector3D& normal, QVector3D& point, OrvoModelData& modelData, int side,
                             bool needtopo = false);
    // The same for a placed instance, parts in world coordinates.
    OrvoModelDataList QieFen1(QVector3D& normal, QVector3D& point, OrvoModelInstance* instance, int side);

    void onQuitWorkThread();

Q_SIGNALS:
    void reapairScanDentalModelFinsh(bool ok);
    void digHoleFinish(bool ok);
    void spliteFinish(bool ok);
    void taskCanceled();
    void cannotReapairScanDentalModel();
    void sig_DeleteSelectInstances(QList<OrvoModelInstance*> instances);
    void repairFinish();
    void repairFinish1(QList<OrvoModelInstance*> instances);
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord);
    void quitWorkThread();

private:
    // One scan's closed, based result in world coordinates (levelled when the
    // plane is tilted), whether it is free of self-intersections (tested only
    // when `judge` is set, since the list of several results is not judged),
    // and where the scan's box centre lay in the world; false when the scan
    // cannot take a base.
    bool buildScanBase(OrvoModelInstance& instance, float z, float basehight, const QVector3D& norm,
                       const QVector3D& point, bool judge, QSharedPointer<OrvoModelData>& result, bool& valid,
                       QVector3D& scanCentre, const std::function<void(int)>& report);
    void endScanRepairFailed();
    // Support removals push undo commands: they run on the GUI thread.
    void removeSupportsOnGuiThread(const QList<OrvoModelInstance*>& instances);
    enum class ExactCombination { Union, Difference };
    bool exactOfObject(ExactCombination combination, OrvoModelInstance* instance,
                       const QList<OrvoModelInstance*>& tools, OrvoModelLoader* loader);
    // Hands one result to the loader as a new model at the instance's place.
    void handToLoader(OrvoModelInstance& instance, const QSharedPointer<OrvoModelData>& result,
                      OrvoModelLoader& loader) const;
    QString nameOf(OrvoModelInstance& instance) const;
    // A fresh operation: a stop asked for an earlier one is forgotten.
    void beginOperation() { m_stop.store(false); }

    bool digHoleInto(OrvoModelData& model, OrvoModelData& tool, OrvoModelDataList& results);

    OrvoModelInstanceManager* m_instanceManager = nullptr;
    DigHoleFailure m_lastDigHoleFailure = DigHoleFailure::None;
    std::atomic<bool> m_stop{false};
    std::unique_ptr<OrvoDefaltProgressHandler> m_progress;
    std::unique_ptr<OrvoRepairCopies> m_repairCopies;
    std::unique_ptr<ExactMeshBridge> m_exact;
    QString m_titles[5];
};
