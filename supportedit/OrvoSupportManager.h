#pragma once

#include "instances/ISupportModifyObserver.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoUIDelegate.h"

#include <QList>

#include <QMatrix4x4>
#include <QObject>
#include <QSharedPointer>

class OrvoSceneNode;

// The support editor of the process: where its support groups hang, whom it
// asks for a repaint, and the view's window matrix for its drag handlers.
// Until supports can be edited it keeps no supports, so its bounds are empty.
class OrvoSupportManager : public QObject,
                           public OrvoModelInstanceManager::SelectedModelSupportChangedDelegate,
                           public ISupportModifyObserver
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

    // Panels told when a support job ends; not owned. A panel that dies
    // before the manager takes itself back.
    void addModifyDelegate(OrvoUIDelegate* delegate);
    void removeModifyDelegate(OrvoUIDelegate* delegate);

    OrvoBoundingBox selectedSupportsBound() override;
    OrvoBoundingBox allSupportsBound() override;

public Q_SLOTS:
    void onGenerateSupportFinish();
    void onCancelSupportTask();

Q_SIGNALS:
    void sig_supportChanged();
    void sig_supportEditModeChanged(QString mode);

private:
    QSharedPointer<OrvoSceneNode> m_sceneRoot;
    OrvoModelInstanceManager::RequestDrawCallBack* m_drawCallBack = nullptr;
    QMatrix4x4 m_viewMatrix;
    QList<OrvoUIDelegate*> m_modifyDelegates;
};
