#pragma once

#include "instances/ISupportModifyObserver.h"
#include "instances/OrvoSupportCommandTarget.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoUIDelegate.h"

#include <QList>

#include <QMatrix4x4>
#include <QObject>
#include <QSharedPointer>

class OrvoSceneNode;
class QUndoStack;

// The support editor of the process: where its support groups hang, whom it
// asks for a repaint, and the view's window matrix for its drag handlers.
// It keeps the support group and part list of every model that has
// generated supports; the groups hang under the scene root. Hand editing
// is not there yet, so its bounds are empty.
class OrvoSupportManager : public QObject,
                           public OrvoModelInstanceManager::SelectedModelSupportChangedDelegate,
                           public ISupportModifyObserver,
                           public OrvoSupportCommandTarget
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

    // Where the run's command goes; the instance manager's stack unless set.
    void setUndoStack(QUndoStack* stack) { m_undoStack = stack; }
    QUndoStack* undoStack() const;

    const SupportGroupMap& supportGroups() const { return m_supportGroups; }
    const SupportListMap& supportLists() const { return m_supportLists; }
    // Generated in the run under way, not yet the models' supports.
    const SupportGroupMap& pendingGroups() const { return m_pendingGroups; }

    void redoAddSupportGroups(const SupportGroupMap& groups, const SupportListMap& lists) override;
    void undoAddSupportGroups(const SupportGroupMap& groups, const SupportListMap& ignored) override;

    OrvoBoundingBox selectedSupportsBound() override;
    OrvoBoundingBox allSupportsBound() override;

public Q_SLOTS:
    void onAddSupportsToInstance(OrvoModelInstance* instance, spOrvoGroup supports, spSupportInstanceList list);
    void onGenerateSupportCommand();
    void onGenerateSupportFinish();
    void onCancelSupportTask();

Q_SIGNALS:
    // Queued to the generation job's run once the workspace has set it up.
    void sig_startGenerateSupport();
    void sig_supportChanged();
    void sig_supportEditModeChanged(QString mode);

private:
    QSharedPointer<OrvoSceneNode> m_sceneRoot;
    OrvoModelInstanceManager::RequestDrawCallBack* m_drawCallBack = nullptr;
    QMatrix4x4 m_viewMatrix;
    QList<OrvoUIDelegate*> m_modifyDelegates;
    QUndoStack* m_undoStack = nullptr;
    SupportGroupMap m_pendingGroups;
    SupportListMap m_pendingLists;
    SupportGroupMap m_supportGroups;
    SupportListMap m_supportLists;
    SupportGroupMap m_selectedModelGroups;

    void endGeneration(bool finished);
    void requestDraw();
};
