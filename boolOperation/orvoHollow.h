#pragma once

#include "io/OrvoModelLoader.h"

#include <QList>
#include <QObject>

class OrvoModelInstance;

// The hollowing worker of the process, moved to the workspace's worker
// thread. The hollowing is not built yet: each request ends at once with
// sig_hollowFinished and leaves the scene as it was.
class orvoHollow : public QObject
{
    Q_OBJECT
public:
    // Made on first call, thread-safe, destroyed at exit.
    static orvoHollow* instance();

    orvoHollow() = default;

public Q_SLOTS:
    void start_hollow(double thickness);

Q_SIGNALS:
    void sig_hollowFinished();
    void sig_hollowFailed();
    void taskCanceled();
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord);
    void sig_DeleteSelectInstances(QList<OrvoModelInstance*> instances);
};
