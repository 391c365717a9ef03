#pragma once

#include "io/OrvoModelLoader.h"

#include <QList>
#include <QObject>
#include <QVector3D>

#include <atomic>

class OrvoModelInstance;
class OrvoModelInstanceManager;

// The mesh-operations worker (geometry-kernel repair, scan-model repair with
// hole filling), created without a parent and run on the worker thread.
// The operations themselves are not built yet: each request ends at once
// with taskCanceled, so the workspace leaves its operation state.
class OrvoModelDataToOffFormat : public QObject
{
    Q_OBJECT
public:
    OrvoModelDataToOffFormat() = default;

    void setInstanceManager(OrvoModelInstanceManager* manager) { m_manager = manager; }
    // From any thread: the running operation stops at its next poll.
    void cancel() { m_canceled.store(true); }
    bool isCanceled() const { return m_canceled.load(); }

public Q_SLOTS:
    void repairModel(double accuracy, int mode);
    void repairScanModelAndFairHole(OrvoModelInstance* instance, float baseHeight, float planeHeight,
                                    QVector3D normal, QVector3D point);
    void repairScanModelListAndFairHole(QList<OrvoModelInstance*> instances, float baseHeight, float planeHeight,
                                        QVector3D normal, QVector3D point);

Q_SIGNALS:
    void repairFinish();
    void repairFinish1(QList<OrvoModelInstance*> instances);
    void quitWorkThread();
    void reapairScanDentalModelFinsh(bool ok);
    void cannotReapairScanDentalModel();
    void taskCanceled();
    void sig_DeleteSelectInstances(QList<OrvoModelInstance*> instances);
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord);

private:
    void endUnbuilt();

    OrvoModelInstanceManager* m_manager = nullptr;
    std::atomic<bool> m_canceled{false};
};
