#pragma once

#include "instances/IMoveModifyObserver.h"
#include "instances/IRotateModifyObserver.h"
#include "instances/IScaleModifyObserver.h"
#include "instances/ISupportModifyObserver.h"
#include "instances/OrvoInstancePlacer.h"
#include "instances/OrvoInstanceRecord.h"
#include "instances/OrvoRepairedModel.h"
#include "instances/OrvoSupportTypes.h"
#include "instances/OrvoUIDelegate.h"
#include "instances/TransformCommandMaps.h"
#include "scene/OrvoBoundingBox.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>

#include <functional>

class OrvoGroup;
class OrvoModelInstance;
class OrvoModelListDelegate;
class OrvoPositionAttitudeTransfrom;
class QUndoCommand;
class QUndoStack;

// Owner of every model placed on the tray: records, selection, hidden set and
// the boxes of scene and selection. Every edit is an undo command; the commands
// call the state-change operations, which notify the view, the panels, the job
// panel's model list and the support editor in a fixed order.
class OrvoModelInstanceManager : public QObject,
                                 public IMoveModifyObserver,
                                 public IRotateModifyObserver,
                                 public IScaleModifyObserver,
                                 public ISupportModifyObserver
{
    Q_OBJECT

public:
    class OnSelectedListener
    {
    public:
        virtual ~OnSelectedListener() = default;
        virtual void onSelected(OrvoModelInstanceManager* /*manager*/) {}
    };

    class RequestDrawCallBack
    {
    public:
        virtual ~RequestDrawCallBack() = default;
        virtual void requestDraw() {}
    };

    class NameChangedListener
    {
    public:
        virtual ~NameChangedListener() = default;
        virtual void onNameChanged(const QString& /*name*/) {}
    };

    class OnBoundingBoxChangedListener
    {
    public:
        virtual ~OnBoundingBoxChangedListener() = default;
        virtual void onBoundingBoxChanged(const OrvoBoundingBox& /*box*/) {}
    };

    class SceneDirtyListener
    {
    public:
        virtual ~SceneDirtyListener() = default;
        virtual void onSceneDirty() {}
    };

    // Implemented by the support editor, which keeps each model's supports.
    class SelectedModelSupportChangedDelegate
    {
    public:
        virtual ~SelectedModelSupportChangedDelegate() = default;
        virtual void onSupportsOfInstancesCopied(QList<OrvoModelInstance*> /*instances*/) {}
        virtual void onSelectedModelMoved(OrvoModelInstance* /*instance*/, QVector3D /*delta*/) {}
        virtual void onSelectedModelRotated(OrvoModelInstance* /*instance*/, QQuaternion /*turn*/) {}
        virtual void onSelectedModelScaleStarted(OrvoModelInstance* /*instance*/) {}
        virtual void addSupportsOfInstance(OrvoModelInstance* /*instance*/, spOrvoGroup& /*group*/,
                                           spSupportInstanceList& /*list*/) {}
        virtual void removeSupportsOfInstance(OrvoModelInstance* /*instance*/) {}
        virtual void removeSupportsOfInstances(QList<OrvoModelInstance*> /*instances*/) {}
        virtual void deleteSupportInstances() {}
        virtual void getSupportsOfInstance(OrvoModelInstance* /*instance*/, spOrvoGroup& /*outGroup*/,
                                           spSupportInstanceList& /*outList*/) {}
        virtual OrvoBoundingBox selectedSupportsBound() = 0;
        virtual OrvoBoundingBox allSupportsBound() = 0;
        // Reflect the part made from the record across the plane x = a (y = a).
        virtual void mirrorSupportPartX(const spOrvoSupportPoint& /*record*/, float /*a*/) {}
        virtual void mirrorSupportPartY(const spOrvoSupportPoint& /*record*/, float /*a*/) {}
    };

    using BuildAreaSource = std::function<QVector3D()>;
    // Supports a model had, keyed by the model.
    using SupportStateMap = QMap<OrvoModelInstance*, QPair<spOrvoGroup, spSupportInstanceList>>;

    OrvoModelInstanceManager();
    ~OrvoModelInstanceManager() override;

    // The one manager of the process, created on first use.
    static OrvoModelInstanceManager& instance();

    // Registration; nothing is owned. A view that dies before the manager
    // takes its listeners back.
    void addUIDelegate(OrvoUIDelegate* delegate);
    // A panel that dies before the manager takes itself back.
    void removeUIDelegate(OrvoUIDelegate* delegate);
    bool hasUIDelegate(OrvoUIDelegate* delegate) const { return m_uiDelegates.contains(delegate); }
    void addTrayCollisionListener(OnBoundingBoxChangedListener* listener);
    void addBoundingBoxListener(OnBoundingBoxChangedListener* listener);
    void removeTrayCollisionListener(OnBoundingBoxChangedListener* listener);
    void removeBoundingBoxListener(OnBoundingBoxChangedListener* listener);
    OnSelectedListener* selectedListener() const { return m_selectedListener; }
    RequestDrawCallBack* drawCallBack() const { return m_drawCallBack; }
    void addSceneDirtyListener(SceneDirtyListener* listener);
    void addNameChangedListener(NameChangedListener* listener);
    void setTitleListener(NameChangedListener* listener);
    void removeNameChangedListener(NameChangedListener* listener);
    void setSelectedListener(OnSelectedListener* listener);
    void setDrawCallBack(RequestDrawCallBack* callBack);
    void setSupportDelegate(SelectedModelSupportChangedDelegate* delegate);
    void setRootGroup(QSharedPointer<OrvoGroup> group);
    void setUndoStack(QUndoStack* stack);
    void setRightTools(OrvoModelListDelegate* rightTools);
    void setSceneFileName(const QString& path);

    // Where placement reads the build area (W, D, H); by default the current
    // printer's area.
    void setBuildAreaSource(BuildAreaSource source);
    QVector3D buildArea() const { return m_buildArea(); }

    // Queries.
    const OrvoInstanceRecordList& instanceRecordList() const { return m_records; }
    const OrvoInstanceRecordList& selectedRecords() const { return m_selectedRecords; }
    const OrvoInstanceRecordList& hiddenRecords() const { return m_hiddenRecords; }
    QList<QSharedPointer<OrvoModelInstance>> visibleInstances() const;
    QList<OrvoModelInstance*> instances() const;
    QList<OrvoModelInstance*> selectedInstances() const;
    spOrvoInstanceRecord recordOf(OrvoPositionAttitudeTransfrom* node) const;
    QSharedPointer<OrvoGroup> rootGroup() const { return m_rootGroup; }
    QString scenePath() const { return m_scenePath; }
    OrvoBoundingBox sceneBoundingBox() const;
    OrvoBoundingBox selectionBoundingBox() const;
    bool hasInstances() const;
    bool hasSelection() const;
    OrvoBoundingBox sceneBound() const { return m_sceneBound; }
    OrvoBoundingBox selectionBound() const { return m_selectionBound; }
    OrvoBoundingBox selectionBoundWithSupports() const { return m_selectionBoundWithSupports; }
    float scalePercent() const { return m_scalePercent; }
    QUndoStack* undoStack() const { return m_undoStack; }
    SelectedModelSupportChangedDelegate* supportDelegate() const { return m_supportDelegate; }

    // Bounds and notifications.
    void updateSceneBound();
    void updateSelectionBound();
    void updateAfterChange();
    void updateAfterScale(float value);
    void updateTitleName();
    void updateFileName();

    // Support removal requests of the support panels and mesh operations.
    void removeAllSupports() override;
    void removeSupportsOfSelection() override;
    void removeSupportsOfInstances(const QList<OrvoModelInstance*>& instances);

    void beginBoolOpMacro();
    // The repaired meshes swapped in and the models' supports removed, as one
    // undo step; models no longer in the scene are left out.
    void repairInstancesWithUndo(const OrvoRepairedModelList& models);
    // Called by the repair command after it swapped meshes: bounds, panels,
    // repair marks and the view follow.
    void afterMeshesReplaced(const QList<OrvoModelInstance*>& instances);
    void endMacro();

    // Mirroring and support notifications of the transform commands.
    // A mirror about Z discards the supports; restore gives them back instead,
    // for the models it holds (the undo of such a mirror).
    void mirrorInstances(const OrvoInstanceRecordList& records, int axis, const SupportStateMap& restore = {});
    void mirrorSupports(OrvoModelInstance* instance, int axis);
    void notifyTransformStart(OrvoModelInstance* instance);
    void notifyMoved(OrvoModelInstance* instance, const QVector3D& delta);
    void notifyMovedWithSupports(OrvoModelInstance* instance, const QVector3D& delta, spOrvoGroup group,
                                 spSupportInstanceList list);
    void notifyRotated(OrvoModelInstance* instance, const QQuaternion& turn);
    void applyTransformUndo(OrvoModelInstance* instance, spOrvoGroup group, spSupportInstanceList list);
    void updatePanels();

    // The editor's current group and list of the model; nulls without one or
    // without a support editor.
    void supportsOfInstance(OrvoModelInstance* instance, spOrvoGroup& group, spSupportInstanceList& list) const;

    // Places a new model on a free spot beside the obstacles' footprints and
    // adds its own footprint to them. False when the tray had no free spot:
    // the model then stands beside the models, clear of them. A model alone
    // (no obstacles, none after it) is placed by its box.
    bool placeNewInstance(OrvoPositionAttitudeTransfrom* instance, QList<OrvoFootprint>& obstacles,
                          bool alone = false) const;

    // Requests: each pushes undo commands.
    // With place, the models go to free spots; the records that found none
    // on the tray come back, for the caller to report.
    OrvoInstanceRecordList addInstancesWithUndo(const OrvoInstanceRecordList& records, bool place);
    void addInstancesInPlace(const OrvoInstanceRecordList& records);
    void replaceInstances(const OrvoInstanceRecordList& records);
    void addToSelectionWithUndo(OrvoModelInstance* instance);
    void selectOnlyWithUndo(OrvoModelInstance* instance);
    void clearSelectionWithUndo();
    void selectRecordsWithUndo(const QList<OrvoModelInstance*>& instances);
    void selectAllWithUndo();
    void deselectInstancesWithUndo(const QList<OrvoModelInstance*>& instances);
    void hideInstancesWithUndo(const QList<OrvoModelInstance*>& instances);
    void showInstancesWithUndo(const QList<OrvoModelInstance*>& instances);
    void deleteAllWithUndo();
    void deleteSelectedWithUndo();
    void deleteInstancesWithUndo(const QList<OrvoModelInstance*>& instances);
    // One mirror command toggling the axis bit (1 x, 2 y, 4 z) of the listed models.
    void mirrorSelectedWithUndo(const QList<OrvoModelInstance*>& instances, int axis);
    void deleteTextLetters();
    // The arrange job's poses as one undo step. Models no longer in the scene
    // are left out; a model whose rotation changes loses its supports; a
    // result that changes nothing pushes nothing.
    // With dropSupports every model's supports go, not only the turned ones'
    // (the dental layout starts from bare models); undo gives them back.
    void arrangeInstances(const QMap<OrvoModelInstance*, InstancePose>& result, bool dropSupports = false);

    // Edits of the side panels, each one undo step on the current selection.
    // An empty selection, or one whose models all have no usable box, pushes
    // nothing.
    void moveTo(const QVector3D& target) override;
    void dropToPlatform() override;
    void duplicateSelected() override;
    void mirror(int axis) override;
    void setSelectionElevation(float z) override;
    void rotate(const RotateRequest& request) override;
    void resetRotation() override;
    // Turns one model by the rotation and lays it onto the tray.
    void alignFaceToPlane(OrvoModelInstance* instance, const QQuaternion& rotation);
    // A request whose factor cannot be computed (zero extent, no scale
    // percentage, a non-finite value) is logged and pushes nothing.
    void scale(const ScaleRequest& request) override;
    void resetScale() override;

    // Mouse drags of the view: every step is shown at once and marks the scene
    // changed; the end pushes the whole drag as one command, and only when a
    // step ran. Arrow nudges are steps without begin and end.
    void beginInteractiveMove();
    void dragMoveSelection(float x, float y);
    void endInteractiveMove();
    void beginInteractiveRotate();
    // The rotation accumulated since the press, in world axes.
    void dragRotateSelection(const QQuaternion& rotation, bool keepSupports);
    void endInteractiveRotate();
    void beginInteractiveScale();
    // A factor per axis for this step; components below kSmallestDragFactor
    // are raised to it.
    void dragScaleSelection(const QVector3D& factor);
    void endInteractiveScale();
    void snapshotSelection();
    void commitSelectionChange();
    static constexpr float kSmallestDragFactor = 0.1f;

    // State changes, called by the commands only; they never push.
    void addInstances(const OrvoInstanceRecordList& records);
    void removeInstances(const OrvoInstanceRecordList& records);
    void selectInstances(const OrvoInstanceRecordList& records);
    void deselectInstances(const OrvoInstanceRecordList& records);
    void hideInstances(const OrvoInstanceRecordList& records);
    void showInstances(const OrvoInstanceRecordList& records);
    void selectInstancesNow(const QList<OrvoModelInstance*>& instances);
    static bool sameSelection(const OrvoInstanceRecordList& a, const OrvoInstanceRecordList& b);

    // Records of the given instances, each instance in turn, in records order.
    OrvoInstanceRecordList recordsOf(const QList<OrvoModelInstance*>& instances) const;

Q_SIGNALS:
    void hasSelectedInstanceNow(bool hasSelection, bool flag);

public Q_SLOTS:
    void onSupportChanged();

    // Pushes onto the undo stack, which runs the command's redo at once.
    void pushCommand(QUndoCommand* command);

private:
    void pushSelection(const OrvoInstanceRecordList& oldSelection, const OrvoInstanceRecordList& newSelection);
    void pushAddMacro(const OrvoInstanceRecordList& records);
    OrvoInstanceRecordList prepareForAdding(const OrvoInstanceRecordList& records, bool place);
    void highlight(const spOrvoInstanceRecord& record, bool selected);
    void takeSupportsInto(const spOrvoInstanceRecord& record);
    void giveSupportsBack(const spOrvoInstanceRecord& record);
    void tellSupportsOfSelection();
    void tellSceneBound();
    void tellSceneDirty();
    void requestDraw();
    // Panels, bounds, names and the view after models came or went.
    void tellModelSetChanged();
    void tellPanelsEnabled(bool enabled);
    QVector3D selectionPosition() const;
    // Selected records whose model has a finite, non-empty box.
    OrvoInstanceRecordList editableSelection() const;
    // Fresh boxes of the records alone, and with the selection's supports.
    OrvoBoundingBox boundOf(const OrvoInstanceRecordList& records) const;
    OrvoBoundingBox boundWithSupportsOf(const OrvoInstanceRecordList& records) const;
    void recordSupportsBefore(OrvoModelInstance* instance, InstanceGroupMap& groups, InstanceListMap& lists) const;
    void pushRotation(const InstanceRotationMap& after, bool keepSupports);
    void pushScale(const OrvoInstanceRecordList& records, float factor, int unitKind);
    void snapshotSupports();
    void handOverSupportSnapshot(InstanceGroupMap& groups, InstanceListMap& lists);
    void tellPanelsRotated();
    OrvoSelectionSize selectionSize() const;
    bool isHidden(const spOrvoInstanceRecord& record) const;
    QList<OrvoModelInstance*> instancesOf(const OrvoInstanceRecordList& records) const;

    OrvoInstanceRecordList m_records;
    OrvoInstanceRecordList m_selectedRecords;
    OrvoInstanceRecordList m_hiddenRecords;
    OrvoInstanceRecordList m_shownRecords;
    QList<OrvoUIDelegate*> m_uiDelegates;
    OnSelectedListener* m_selectedListener = nullptr;
    QList<OnBoundingBoxChangedListener*> m_sceneBoundListeners;
    QList<OnBoundingBoxChangedListener*> m_selectionBoundListeners;
    QList<SceneDirtyListener*> m_sceneDirtyListeners;
    SelectedModelSupportChangedDelegate* m_supportDelegate = nullptr;
    RequestDrawCallBack* m_drawCallBack = nullptr;
    NameChangedListener* m_titleListener = nullptr;
    QList<NameChangedListener*> m_nameListeners;
    QSharedPointer<OrvoGroup> m_rootGroup;
    OrvoBoundingBox m_selectionBoundWithSupports;
    OrvoBoundingBox m_selectionBound;
    OrvoBoundingBox m_sceneBound;
    float m_scalePercent = -1.0f;
    QUndoStack* m_undoStack = nullptr;
    QString m_scenePath;
    OrvoModelListDelegate* m_rightTools = nullptr;
    BuildAreaSource m_buildArea;

    // State of the drag in progress.
    InstancePositionMap m_positionSnapshot;
    InstanceRotationMap m_rotationSnapshot;
    InstancePositionMap m_scaleSnapshot;
    InstanceGroupMap m_groupSnapshot;
    InstanceListMap m_listSnapshot;
    OrvoInstanceRecordList m_selectionSnapshot;
    bool m_movedFlag = false;
    bool m_rotatedFlag = false;
    bool m_scaledFlag = false;
    bool m_supportsDroppedFlag = false;
    float m_scalePercentAtStart = 1.0f;
};
