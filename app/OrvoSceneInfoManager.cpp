/*
 * Keeps one flag for unsaved changes and one for a save that somebody waits on. Scene and slice
 * notifications set the first, and a finished save clears it. requestSave sets the second and
 * emits saveScene; the end of the save clears it and answers by signal.
 */
#include "app/OrvoSceneInfoManager.h"

OrvoSceneInfoManager* OrvoSceneInfoManager::instance()
{
    static OrvoSceneInfoManager* const manager = new OrvoSceneInfoManager;
    return manager;
}

void OrvoSceneInfoManager::setInstanceManager(OrvoModelInstanceManager* manager)
{
    m_instanceManager = manager;
    if (manager)
        manager->addSceneDirtyListener(this);
}

void OrvoSceneInfoManager::onSceneDirty()
{
    m_dirty = true;
}

void OrvoSceneInfoManager::onSliceInfoDirty()
{
    m_dirty = true;
}

void OrvoSceneInfoManager::clearDirty()
{
    m_dirty = false;
}

bool OrvoSceneInfoManager::isDirty() const
{
    // Hidden models are work too: a scene whose models are all hidden still
    // has something to lose on close.
    return m_dirty && m_instanceManager && !m_instanceManager->instanceRecordList().isEmpty();
}

void OrvoSceneInfoManager::requestSave()
{
    // Set before the signal, because a directly connected slot may finish the save during the
    // emit.
    m_saveRequested = true;
    Q_EMIT saveScene();
}

void OrvoSceneInfoManager::onSaveFinished()
{
    m_dirty = false;
    if (!m_saveRequested)
        return;
    m_saveRequested = false;
    Q_EMIT saveSceneFinished();
}

void OrvoSceneInfoManager::onSaveAbandoned()
{
    if (!m_saveRequested)
        return;
    m_saveRequested = false;
    Q_EMIT saveSceneAbandoned();
}
