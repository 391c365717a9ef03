#pragma once

#include "instances/ISupportModifyObserver.h"
#include "instances/OrvoSupportCommandTarget.h"
#include "instances/OrvoModelInstanceManager.h"
#include "instances/OrvoUIDelegate.h"

#include <QList>

#include <QMatrix4x4>
#include <QObject>
#include <QPoint>
#include <QSharedPointer>
#include <QVector3D>

class OrvoModelInstance;
class OrvoSceneNode;
class OrvoSupportInstance;
class QOpenGLContext;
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

    // ==== Operations the world view calls while supports are edited ====
    // Their signatures are final; the bodies here are stand-ins that change
    // nothing, until hand editing fills them.
    //
    // The view's state: its operation mode, the keys held and the pointer
    // in GL window coordinates (y from the bottom).
    virtual void setOperationMode(int /*mode*/) {}
    virtual void setShiftPressed(bool /*pressed*/) {}
    virtual void setAltPressed(bool /*pressed*/) {}
    virtual bool isAltPressed() const { return false; }
    virtual void setMousePosition(const QPoint& /*position*/) {}
    // Non-zero while a support is being grown.
    virtual int dragState() const { return 0; }
    // The part a growing support rests on, or null.
    virtual OrvoSupportInstance* dragStartPoint() const { return nullptr; }
    // Whether the part is in the current support selection.
    virtual bool isSupportSelected(OrvoSupportInstance* /*part*/) const { return false; }
    // Selection: a click on a part, the chain a press takes along, the
    // rubber band while it is dragged and its one undo step at release.
    virtual void selectSupportInstance(OrvoSupportInstance* /*part*/) {}
    virtual void capturePressedChain(OrvoSupportInstance* /*part*/) {}
    virtual void deselectAllSupports() {}
    virtual void selectChainsInRubberBand(const QList<OrvoSupportInstance*>& /*parts*/) {}
    virtual void pushBoxSelection() {}
    virtual void clearDragState() {}
    virtual void onEndRefresh() {}
    virtual void onEndNoDragMouse() {}
    // A click on a placeable model point; the normal may be turned in place.
    virtual void addSupportAtPickedPoint(OrvoModelInstance* /*model*/, const QVector3D& /*point*/,
                                         QVector3D& /*normal*/, QOpenGLContext* /*context*/) {}
    // Dragging selected parts: over a model (true when something moved; the
    // aim may be turned in place), anywhere else, and the release.
    virtual bool dragPartOverModel(OrvoModelInstance* /*model*/, const QVector3D& /*point*/, QVector3D& /*normal*/)
    {
        return false;
    }
    virtual void dragSelectedSupports(const QVector3D& /*point*/, bool /*onTray*/) {}
    virtual void mapBracesToOtherEnds() {}
    virtual void deleteOrMoveSelectedSupports(const QVector3D& /*point*/, const QVector3D& /*normal*/,
                                              bool /*overModel*/, const QVector3D& /*trayPoint*/) {}
    virtual void finishPartDrag(const QVector3D& /*point*/, const QVector3D& /*normal*/, bool /*overModel*/,
                                const QVector3D& /*trayPoint*/) {}
    // Growing a support by dragging: the press, each move and the release.
    virtual void onDragingStart_GenSup_fromModel(OrvoModelInstance* /*model*/, const QVector3D& /*point*/,
                                                 QVector3D& /*normal*/) {}
    virtual void onDragingStart_GenSup_fromSupport(OrvoSupportInstance* /*part*/, const QVector3D& /*point*/) {}
    virtual void onDragingStart_GenSup_fromTray(const QVector3D& /*point*/) {}
    virtual void onDraging_GenSup_OnModel(OrvoModelInstance* /*model*/, const QVector3D& /*point*/,
                                          QVector3D& /*normal*/, OrvoSupportInstance* /*part*/,
                                          const QVector3D& /*hit*/) {}
    virtual void onDraging_GenSup_OnTray(const QVector3D& /*trayPoint*/, bool /*onTray*/,
                                         OrvoSupportInstance* /*part*/, const QVector3D& /*hit*/) {}
    virtual void onDragingEnd_GenSup_OnModel(OrvoModelInstance* /*model*/) {}
    virtual void onDragingEnd_GenSup_OnTray(const QVector3D& /*point*/, bool /*onTray*/) {}
    virtual void onDragingEnd_GenSup_onSupport(OrvoSupportInstance* /*part*/, const QVector3D& /*point*/) {}
    virtual void cancelGrowDrag() {}
    // Keys: Delete and the arrow nudges.
    virtual void deleteSelectedSupports() {}
    virtual void nudgeSelectedLeft() {}
    virtual void nudgeSelectedUp() {}
    virtual void nudgeSelectedRight() {}
    virtual void nudgeSelectedDown() {}
    // ==== end of the operations the world view calls ====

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
