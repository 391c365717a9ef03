#pragma once

#include "boolOperation/OrvoHollowRequest.h"
#include "io/OrvoModelLoader.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector3D>

class OrvoModelInstance;
class OrvoProgressHandler;

// The hollowing worker of the process, moved to the workspace's worker
// thread: replaces the one selected model by a model holding its own surface
// and an inner surface at the wall thickness.
class orvoHollow : public QObject
{
    Q_OBJECT
public:
    // Made on first call, thread-safe, destroyed at exit.
    static orvoHollow* instance();

    orvoHollow() = default;

    static constexpr double kDefaultThickness = 1.0;
    // What the hollowing asks of the level sets besides the thickness.
    static constexpr double kQuality = 0.1;
    static constexpr double kClosingDistance = 0.1;

public Q_SLOTS:
    // Hollows the request's one model; two or more are refused.
    void start_hollow(double thickness, OrvoHollowRequest request);
    // One step of a combined pass (hollow, then dig holes or split); nothing
    // in the program starts such a pass yet.
    void unionHollow(OrvoModelInstance* ins, QList<bool> checklist, float thickness, float diam,
                     QList<QVector3D>& list);

Q_SIGNALS:
    void sig_hollowFinished();
    void sig_hollowFailed();
    // The model was left as it was, for the reason given (no interior at
    // that thickness, too large for the memory).
    void sig_hollowWarning(QString text);
    void taskCanceled();
    void BoolOperateModelFinished(OrvoModelLoader::ModelInfo modelInfo, bool keepOriCoord = false);
    void sig_DeleteSelectInstances(QList<OrvoModelInstance*> instances);
    void sig_unionDighole(OrvoModelInstance* instance, QList<bool> checklist, float thickness, float diam,
                          QList<QVector3D>& list);
    void sig_unionSplite(OrvoModelInstance* instance, QList<bool> checklist, float thickness, float diam,
                         QList<QVector3D>& list);
    void sig_Splite(QList<OrvoModelInstance*> instancese, int thickness);

private:
    enum class Outcome { Hollowed, Refused, Canceled };
    struct Built
    {
        OrvoModelLoader::ModelInfo info;
        bool keepOriCoord = false;
        QList<spOrvoModelInstance> instances;
        QString message;
    };

    Outcome hollowOne(const OrvoHollowRequest::Source& source, double thickness, bool repairResult,
                      const OrvoCancelToken& cancel, OrvoProgressHandler& progress, Built& built);
};
