#pragma once

#include "scene/OrvoModelData.h"
#include "scene/OrvoModelInstance.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

// One model's repair as a worker made it on a copy, for the GUI thread to
// swap in: the rebuilt mesh (centred on the origin; null when the mesh could
// not be repaired and stays as it is), where its box centre lay in model
// coordinates before it was centred, and the defective flag it earns.
struct OrvoRepairedModel
{
    QSharedPointer<OrvoModelInstance> instance;
    QSharedPointer<OrvoModelData> repaired;
    QVector3D centreShift;
    bool defective = true;
};
using OrvoRepairedModelList = QList<OrvoRepairedModel>;
