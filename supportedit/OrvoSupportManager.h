#pragma once

#include "instances/OrvoModelInstanceManager.h"

#include <QMatrix4x4>
#include <QObject>
#include <QSharedPointer>

class OrvoSceneNode;

// The support editor of the process: where its support groups hang, whom it
// asks for a repaint, and the view's window matrix for its drag handlers.
// Until supports can be edited it keeps no supports, so its bounds are empty.
class OrvoSupportManager : public QObject,
                           public OrvoModelInstanceManager::SelectedModelSupportChangedDelegate
{
    Q_OBJECT

public:
    // The one manager of the process, created on first use.
    static OrvoSupportManager& instance();

    OrvoSupportManager();
    ~OrvoSupportManager() override;

    void setSceneRoot(const QSharedPointer<OrvoSceneNode>& root) { m_sceneRoot = root; }
    const QSharedPointer<OrvoSceneNode>& sceneRoot() const { return m_sceneRoot; }
    // Not owned.
    void setRequestDrawCallBack(OrvoModelInstanceManager::RequestDrawCallBack* callBack) { m_drawCallBack = callBack; }
    OrvoModelInstanceManager::RequestDrawCallBack* requestDrawCallBack() const { return m_drawCallBack; }
    void setViewMatrix(const QMatrix4x4& matrix) { m_viewMatrix = matrix; }
    const QMatrix4x4& viewMatrix() const { return m_viewMatrix; }

    OrvoBoundingBox selectedSupportsBound() override;
    OrvoBoundingBox allSupportsBound() override;

Q_SIGNALS:
    void sig_supportChanged();
    void sig_supportEditModeChanged(QString mode);

private:
    QSharedPointer<OrvoSceneNode> m_sceneRoot;
    OrvoModelInstanceManager::RequestDrawCallBack* m_drawCallBack = nullptr;
    QMatrix4x4 m_viewMatrix;
};
