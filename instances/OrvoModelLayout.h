#pragma once

#include "instances/InstancePose.h"

#include <QMap>
#include <QObject>

#include <atomic>

class OrvoModelInstance;
class OrvoModelInstanceManager;

// Arranges the models on the tray, on the worker thread. Until the packing
// exists, an arrangement keeps every model where it stands: the result is
// empty and the run ends at once.
class OrvoModelLayout : public QObject
{
    Q_OBJECT
public:
    explicit OrvoModelLayout(QObject* parent = nullptr);
    ~OrvoModelLayout() override;

    void setInstanceManager(OrvoModelInstanceManager* manager) { m_instanceManager = manager; }
    // Model to its new position and rotation, read after emitStartLayoutInstances.
    QMap<OrvoModelInstance*, InstancePose> layoutResult() const { return m_result; }

    // Called from the GUI thread; only raises the flag a run polls.
    void cancelRedirection() { m_cancel.store(true); }
    void retranslate();

Q_SIGNALS:
    void emitRedirectedProgress(int percent);
    void emitStartLayoutInstances();
    void cancelTask();

public Q_SLOTS:
    void startAutoArrange(int oneClickPrint);
    void cancelAutoArrange() { m_cancel.store(true); }
    void setModelSpance(double spacing) { m_spacing = spacing; }

private:
    OrvoModelInstanceManager* m_instanceManager = nullptr;
    QMap<OrvoModelInstance*, InstancePose> m_result;
    double m_spacing = 5.0;
    std::atomic<bool> m_cancel{false};
};
