#pragma once

#include "scene/OrvoGroup.h"
#include "scene/OrvoModelInstance.h"
#include "scene/OrvoSupportInstance.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

// One placed instance of a project: what the writer writes of it and what
// the reader rebuilds.
struct OrvoSceneObject
{
    QSharedPointer<OrvoModelInstance> instance;
    // Null when the instance has no support list.
    spSupportInstanceList supportInstances;
    spOrvoGroup supportGroup;
    // The file the instance was loaded from.
    QString path;
};

using OrvoSceneObjectList = QList<OrvoSceneObject>;
