#pragma once

#include "instances/OrvoModelInstanceManager.h"

#include <QObject>

// Whether the scene changed since it was last loaded or written, and the
// save-then-close handshake between the main window and the workspace.
// One per process, created on first use, never deleted. GUI thread only.
class OrvoSceneInfoManager : public QObject, public OrvoModelInstanceManager::SceneDirtyListener
{
    Q_OBJECT
public:
    static OrvoSceneInfoManager* instance();

    // Stores the manager and listens to its scene-dirty notifications.
    void setInstanceManager(OrvoModelInstanceManager* manager);
    OrvoModelInstanceManager* instanceManager() const { return m_instanceManager; }

    void onSceneDirty() override;
    void clearDirty();
    // Changed, and there is at least one model to save, hidden ones included.
    bool isDirty() const;
    // The flag alone, whether or not the scene holds a model.
    bool dirtyFlag() const { return m_dirty; }
    bool saveRequested() const { return m_saveRequested; }

    void requestSave();
    // The project was written: clean, and a requested save reports its end.
    void onSaveFinished();
    // The save did not happen (dialog cancelled, write failed): the request is
    // dropped so that a later plain save does not close the window.
    void onSaveAbandoned();

public Q_SLOTS:
    void onSliceInfoDirty();

Q_SIGNALS:
    void saveScene();
    void saveSceneFinished();
    void saveSceneAbandoned();

private:
    OrvoSceneInfoManager() = default;

    bool m_dirty = false;
    bool m_saveRequested = false;
    OrvoModelInstanceManager* m_instanceManager = nullptr;
};
