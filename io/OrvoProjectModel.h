#pragma once

#include "io/OrvoSceneObject.h"
#include "scene/OrvoModelData.h"

#include <QString>

// One mesh of a read project and the instances placed over it.
struct OrvoProjectModel
{
    QSharedPointer<OrvoModelData> mesh;
    OrvoSceneObjectList objects;
    QString name;
};
