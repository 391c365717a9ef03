#pragma once

#include "io/OrvoModelLoader.h"

#include <QList>
#include <QMetaType>
#include <QObject>

class OrvoModelInstance;

// The own-repair worker, created without a parent and run on the worker
// thread. The repair passes are not built yet: each request ends at once
// with cancelRepairTask and leaves the scene as it was.
class OrvoModelRepair : public QObject
{
    Q_OBJECT
public:
    // The repaired models, as the loader hands them over, and whether they
    // take their originals' places.
    struct ModelInfo {
        LoadItemArray _items;
        bool _inPlace = false;
    };

    OrvoModelRepair() = default;

public Q_SLOTS:
    void repair();

Q_SIGNALS:
    void repairFinished(OrvoModelRepair::ModelInfo repairedItems);
    void repairFinish1(QList<OrvoModelInstance*> instances);
    void cancelRepairTask();
};

Q_DECLARE_METATYPE(OrvoModelRepair::ModelInfo)
