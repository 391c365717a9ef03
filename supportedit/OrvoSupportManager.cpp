#include "supportedit/OrvoSupportManager.h"

#include "scene/OrvoSceneNode.h"

OrvoSupportManager& OrvoSupportManager::instance()
{
    static OrvoSupportManager manager;
    return manager;
}

OrvoSupportManager::OrvoSupportManager() = default;

OrvoSupportManager::~OrvoSupportManager() = default;

OrvoBoundingBox OrvoSupportManager::selectedSupportsBound()
{
    return OrvoBoundingBox();
}

OrvoBoundingBox OrvoSupportManager::allSupportsBound()
{
    return OrvoBoundingBox();
}
