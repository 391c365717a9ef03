#pragma once

#include "instances/OrvoSupportTypes.h"

#include <QList>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>

class OrvoModelInstance;

// One placed model as the manager and its undo commands share it. Always held
// by QSharedPointer: a command that took a model off the tray keeps the same
// record, instance and supports alive for its undo.
struct OrvoInstanceRecord
{
    QSharedPointer<OrvoModelInstance> instance;
    QString sourcePath;
    // The model's supports while it is out of the scene (removed or hidden);
    // null while the support editor holds them.
    spOrvoGroup supportGroup;
    spSupportInstanceList supportList;
    QVector3D position;
    QQuaternion attitude;
    QVector3D scale{1.0f, 1.0f, 1.0f};
    bool selected = false;
};

using spOrvoInstanceRecord = QSharedPointer<OrvoInstanceRecord>;
using OrvoInstanceRecordList = QList<spOrvoInstanceRecord>;
