#pragma once

#include "io/OrvoCancelToken.h"
#include "scene/OrvoModelInstance.h"

#include <QList>
#include <QMatrix4x4>
#include <QMetaType>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

class OrvoModelInstanceManager;

// One hollowing request as the GUI thread took it: the selected models with
// their placement at that moment, and the cancel state of the job.
struct OrvoHollowRequest
{
    struct Source
    {
        spOrvoModelInstance instance;
        QVector3D position;
        QQuaternion attitude;
        QVector3D scale{1.0f, 1.0f, 1.0f};
        int mirrorFlags = 0;
        QString name;
        QMatrix4x4 localToWorld;
    };

    QList<Source> sources;
    spOrvoCancelToken cancel = std::make_shared<OrvoCancelToken>();

    // The manager's selection, read on the GUI thread.
    static OrvoHollowRequest ofSelection(const OrvoModelInstanceManager& manager);
    static Source sourceOf(const spOrvoModelInstance& instance, const QVector3D& position,
                           const QQuaternion& attitude, const QVector3D& scale);
};

Q_DECLARE_METATYPE(OrvoHollowRequest)
